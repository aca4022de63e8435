# The offline checker on a generated 2,000-text Korean SRT beside Debian's
# `hunspell -d ko -a` on the same texts; needs hunspell-ko (and hunspell).
if(KAVEL_BENCH)
  add_executable(bench_offline_checker ${CMAKE_CURRENT_LIST_DIR}/offline_bench.cpp)
  target_link_libraries(bench_offline_checker PRIVATE kavel_speller)
endif()

# The offline checker's quality on the development set (bench/offline_devset)
# beside `hunspell -d ko -a`, and a film's subtitle against the portal's pace;
# `--rules` measures the rules alone.
if(KAVEL_BENCH)
  add_executable(bench_offline_quality ${CMAKE_CURRENT_LIST_DIR}/offline_quality_bench.cpp)
  target_link_libraries(bench_offline_quality PRIVATE kavel_speller)
  target_compile_definitions(bench_offline_quality PRIVATE KAVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
