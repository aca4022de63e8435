# Upload decoding, the tag stripper and the SRT and SMI documents: fuzz
# targets (KAVEL_FUZZ, clang-19) and throughput benchmarks (KAVEL_BENCH).
if(KAVEL_FUZZ)
  # The readers are pure; their sources are built into each target with
  # coverage, without the libraries that start jobs and touch files.
  set(text_fuzz_sources
    ${CMAKE_SOURCE_DIR}/base/file_io.cpp
    ${CMAKE_SOURCE_DIR}/base/file_io_posix.cpp
    ${CMAKE_SOURCE_DIR}/base/text.cpp
    ${CMAKE_SOURCE_DIR}/base/text_list.cpp
    ${CMAKE_SOURCE_DIR}/base/memory_posix.cpp
    ${CMAKE_SOURCE_DIR}/base/utf8.cpp
    ${CMAKE_SOURCE_DIR}/documents/decode.cpp
    ${CMAKE_SOURCE_DIR}/documents/decode_guess.cpp
    ${CMAKE_SOURCE_DIR}/documents/euc_kr_index.cpp
    ${CMAKE_SOURCE_DIR}/documents/line_scanner.cpp
    ${CMAKE_SOURCE_DIR}/documents/markup_case.cpp
    ${CMAKE_SOURCE_DIR}/documents/single_byte_index.cpp
    ${CMAKE_SOURCE_DIR}/documents/smi.cpp
    ${CMAKE_SOURCE_DIR}/documents/srt.cpp
    ${CMAKE_SOURCE_DIR}/documents/srt_lines.cpp
    ${CMAKE_SOURCE_DIR}/documents/tag_stripper.cpp)
  foreach(name decode text_tags srt smi)
    kavel_fuzz_target(fuzz_${name} ${CMAKE_CURRENT_LIST_DIR}/fuzz_${name}.cpp ${text_fuzz_sources})
    target_link_libraries(fuzz_${name} PRIVATE kavel_uchardet)
  endforeach()
  # Decoding is checked against the encoder that writes the text back.
  target_sources(fuzz_decode PRIVATE ${CMAKE_SOURCE_DIR}/documents/encode.cpp
    ${CMAKE_SOURCE_DIR}/documents/keep_splice.cpp ${CMAKE_SOURCE_DIR}/documents/text_diff.cpp)
  add_custom_target(text_fuzz DEPENDS fuzz_decode fuzz_text_tags fuzz_srt fuzz_smi)
endif()

if(KAVEL_BENCH)
  add_executable(bench_text ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp)
  target_link_libraries(bench_text PRIVATE kavel_documents benchmark::benchmark)
endif()
