# The check job: wall time against its floor (0.5 s per chunk) with an
# instant stand-in service. Needs node and openssl on PATH.
if(KAVEL_BENCH)
  add_executable(bench_speller_job
    ${CMAKE_CURRENT_LIST_DIR}/job_bench.cpp
    ${CMAKE_SOURCE_DIR}/speller/standin_fixture.cpp)
  target_link_libraries(bench_speller_job PRIVATE kavel_speller)
  target_compile_definitions(bench_speller_job PRIVATE KAVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
