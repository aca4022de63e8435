# The XML record mapping with the Premiere and Final Cut documents: a fuzz
# target (KAVEL_FUZZ, clang-19) and a throughput benchmark (KAVEL_BENCH).
set(xml_document_sources
  ${CMAKE_SOURCE_DIR}/base/text.cpp
  ${CMAKE_SOURCE_DIR}/base/text_list.cpp
  ${CMAKE_SOURCE_DIR}/base/memory_posix.cpp
  ${CMAKE_SOURCE_DIR}/base/utf8.cpp
  ${CMAKE_SOURCE_DIR}/documents/finalcut.cpp
  ${CMAKE_SOURCE_DIR}/documents/finalcut_model.cpp
  ${CMAKE_SOURCE_DIR}/documents/line_scanner.cpp
  ${CMAKE_SOURCE_DIR}/documents/premiere.cpp
  ${CMAKE_SOURCE_DIR}/documents/premiere_model.cpp
  ${CMAKE_SOURCE_DIR}/documents/xml_document.cpp
  ${CMAKE_SOURCE_DIR}/documents/xml_reader.cpp
  ${CMAKE_SOURCE_DIR}/documents/xml_text.cpp
  ${CMAKE_SOURCE_DIR}/documents/xml_writer.cpp)

if(KAVEL_FUZZ)
  # Built from the pure sources with coverage, without the savers that touch
  # files.
  kavel_fuzz_target(fuzz_xml ${CMAKE_CURRENT_LIST_DIR}/fuzz_xml.cpp ${xml_document_sources})
  target_link_libraries(fuzz_xml PRIVATE PkgConfig::EXPAT)
endif()

if(KAVEL_BENCH)
  add_executable(bench_xml ${CMAKE_CURRENT_LIST_DIR}/xml_bench.cpp)
  target_link_libraries(bench_xml PRIVATE kavel_documents benchmark::benchmark)
endif()
