# Start-up: time from exec to the first answered request, and idle memory.
if(KAVEL_BENCH)
  add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
  target_link_libraries(bench_startup PRIVATE kavel_httplib)
  target_compile_definitions(bench_startup PRIVATE KAVEL_PROGRAM="$<TARGET_FILE:kavel>")
endif()
