# The XML record mapping with the Premiere and Final Cut documents: a fuzz
# target (KAVEL_FUZZ, clang-19) and a throughput benchmark (KAVEL_BENCH).
set(xml_document_sources
  ${CMAKE_SOURCE_DIR}/base/file_io_posix.cpp
  ${CMAKE_SOURCE_DIR}/base/utf8.cpp
  ${CMAKE_SOURCE_DIR}/documents/checked_file.cpp
  ${CMAKE_SOURCE_DIR}/documents/decode.cpp
  ${CMAKE_SOURCE_DIR}/documents/euc_kr_index.cpp
  ${CMAKE_SOURCE_DIR}/documents/finalcut.cpp
  ${CMAKE_SOURCE_DIR}/documents/finalcut_model.cpp
  ${CMAKE_SOURCE_DIR}/documents/line_scanner.cpp
  ${CMAKE_SOURCE_DIR}/documents/premiere.cpp
  ${CMAKE_SOURCE_DIR}/documents/premiere_model.cpp
  ${CMAKE_SOURCE_DIR}/documents/save_json.cpp
  ${CMAKE_SOURCE_DIR}/documents/xml_document.cpp
  ${CMAKE_SOURCE_DIR}/documents/xml_reader.cpp
  ${CMAKE_SOURCE_DIR}/documents/xml_text.cpp
  ${CMAKE_SOURCE_DIR}/documents/xml_writer.cpp)

if(KAVEL_FUZZ)
  # Built from the sources with coverage, without the speller library: the
  # target defines the one job entry point the documents link against.
  kavel_fuzz_target(fuzz_xml ${CMAKE_CURRENT_LIST_DIR}/fuzz_xml.cpp ${xml_document_sources})
  target_link_libraries(fuzz_xml PRIVATE PkgConfig::EXPAT nlohmann_json::nlohmann_json)
endif()

if(KAVEL_BENCH)
  add_executable(bench_xml ${CMAKE_CURRENT_LIST_DIR}/xml_bench.cpp)
  target_link_libraries(bench_xml PRIVATE kavel_documents benchmark::benchmark)
endif()
