# The save's way in: the JSON reader of the edited values, the savers' pure
# step fed arbitrary value lists, and the JSON string writer whose output
# the page reads: fuzz targets (KAVEL_FUZZ, clang-19).
if(KAVEL_FUZZ)
  set(json_fuzz_sources
    ${CMAKE_SOURCE_DIR}/base/json_writer.cpp
    ${CMAKE_SOURCE_DIR}/base/text.cpp
    ${CMAKE_SOURCE_DIR}/base/text_list.cpp
    ${CMAKE_SOURCE_DIR}/base/memory_posix.cpp
    ${CMAKE_SOURCE_DIR}/base/utf8.cpp)
  kavel_fuzz_target(fuzz_json_writer ${CMAKE_CURRENT_LIST_DIR}/fuzz_json_writer.cpp ${json_fuzz_sources})
  kavel_fuzz_target(fuzz_save_json ${CMAKE_CURRENT_LIST_DIR}/fuzz_save_json.cpp ${json_fuzz_sources}
    ${CMAKE_SOURCE_DIR}/documents/save_json.cpp)
  foreach(name json_writer save_json)
    target_link_libraries(fuzz_${name} PRIVATE nlohmann_json::nlohmann_json)
  endforeach()

  # The documents' sources with coverage; the file savers are left out.
  kavel_fuzz_target(fuzz_savers ${CMAKE_CURRENT_LIST_DIR}/fuzz_savers.cpp
    ${CMAKE_SOURCE_DIR}/base/text.cpp
    ${CMAKE_SOURCE_DIR}/base/text_list.cpp
    ${CMAKE_SOURCE_DIR}/base/memory_posix.cpp
    ${CMAKE_SOURCE_DIR}/base/utf8.cpp
    ${CMAKE_SOURCE_DIR}/documents/finalcut.cpp
    ${CMAKE_SOURCE_DIR}/documents/finalcut_model.cpp
    ${CMAKE_SOURCE_DIR}/documents/line_scanner.cpp
    ${CMAKE_SOURCE_DIR}/documents/markup_case.cpp
    ${CMAKE_SOURCE_DIR}/documents/premiere.cpp
    ${CMAKE_SOURCE_DIR}/documents/premiere_model.cpp
    ${CMAKE_SOURCE_DIR}/documents/smi.cpp
    ${CMAKE_SOURCE_DIR}/documents/srt.cpp
    ${CMAKE_SOURCE_DIR}/documents/srt_lines.cpp
    ${CMAKE_SOURCE_DIR}/documents/tag_stripper.cpp
    ${CMAKE_SOURCE_DIR}/documents/xml_document.cpp
    ${CMAKE_SOURCE_DIR}/documents/xml_reader.cpp
    ${CMAKE_SOURCE_DIR}/documents/xml_text.cpp
    ${CMAKE_SOURCE_DIR}/documents/xml_writer.cpp)
  target_link_libraries(fuzz_savers PRIVATE PkgConfig::EXPAT)

  add_custom_target(save_fuzz DEPENDS fuzz_json_writer fuzz_save_json fuzz_savers)
endif()
