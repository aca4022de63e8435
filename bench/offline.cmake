# The offline checker on a generated 2,000-text Korean SRT beside Debian's
# `hunspell -d ko -a` on the same texts; needs hunspell-ko (and hunspell).
if(KAVEL_BENCH)
  add_executable(bench_offline_checker ${CMAKE_CURRENT_LIST_DIR}/offline_bench.cpp)
  target_link_libraries(bench_offline_checker PRIVATE kavel_speller)
endif()
