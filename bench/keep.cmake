# The keep form: one fuzz target per document kind (KAVEL_FUZZ, clang-19)
# holding it to its invariant. Its benchmarks sit in text_bench.cpp and
# xml_bench.cpp beside today's save.
if(KAVEL_FUZZ)
  set(keep_fuzz_sources
    ${CMAKE_SOURCE_DIR}/base/file_io.cpp
    ${CMAKE_SOURCE_DIR}/base/file_io_posix.cpp
    ${CMAKE_SOURCE_DIR}/base/text.cpp
    ${CMAKE_SOURCE_DIR}/base/text_list.cpp
    ${CMAKE_SOURCE_DIR}/base/memory_posix.cpp
    ${CMAKE_SOURCE_DIR}/base/utf8.cpp
    ${CMAKE_SOURCE_DIR}/documents/decode.cpp
    ${CMAKE_SOURCE_DIR}/documents/decode_guess.cpp
    ${CMAKE_SOURCE_DIR}/documents/encode.cpp
    ${CMAKE_SOURCE_DIR}/documents/euc_kr_index.cpp
    ${CMAKE_SOURCE_DIR}/documents/keep_smi.cpp
    ${CMAKE_SOURCE_DIR}/documents/keep_splice.cpp
    ${CMAKE_SOURCE_DIR}/documents/keep_srt.cpp
    ${CMAKE_SOURCE_DIR}/documents/keep_xml.cpp
    ${CMAKE_SOURCE_DIR}/documents/line_scanner.cpp
    ${CMAKE_SOURCE_DIR}/documents/markup_case.cpp
    ${CMAKE_SOURCE_DIR}/documents/single_byte_index.cpp
    ${CMAKE_SOURCE_DIR}/documents/smi.cpp
    ${CMAKE_SOURCE_DIR}/documents/srt.cpp
    ${CMAKE_SOURCE_DIR}/documents/srt_lines.cpp
    ${CMAKE_SOURCE_DIR}/documents/tag_stripper.cpp
    ${CMAKE_SOURCE_DIR}/documents/text_diff.cpp)
  set(keep_kind 0)
  foreach(name srt smi premiere finalcut)
    kavel_fuzz_target(fuzz_keep_${name} ${CMAKE_CURRENT_LIST_DIR}/fuzz_keep.cpp ${keep_fuzz_sources})
    target_compile_definitions(fuzz_keep_${name} PRIVATE KEEP_KIND=${keep_kind})
    # The cue labels come from the plain library.
    target_link_libraries(fuzz_keep_${name} PRIVATE kavel_documents PkgConfig::EXPAT kavel_uchardet)
    math(EXPR keep_kind "${keep_kind} + 1")
  endforeach()
  add_custom_target(keep_fuzz DEPENDS fuzz_keep_srt fuzz_keep_smi fuzz_keep_premiere fuzz_keep_finalcut)
endif()
