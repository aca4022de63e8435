# The server's readers of request input: form decoding, names and guard
# headers, and /getResFile with its file replies: fuzz targets (KAVEL_FUZZ,
# clang-19). The code under test is built into each target with coverage;
# what it calls beyond (the speller behind the endpoints) comes from the
# plain libraries.
if(KAVEL_FUZZ)
  kavel_fuzz_target(fuzz_form ${CMAKE_CURRENT_LIST_DIR}/fuzz_form.cpp
    ${CMAKE_SOURCE_DIR}/base/file_io.cpp
    ${CMAKE_SOURCE_DIR}/base/file_io_posix.cpp
    ${CMAKE_SOURCE_DIR}/base/text.cpp
    ${CMAKE_SOURCE_DIR}/base/text_list.cpp
    ${CMAKE_SOURCE_DIR}/base/memory_posix.cpp
    ${CMAKE_SOURCE_DIR}/base/utf8.cpp
    ${CMAKE_SOURCE_DIR}/server/form.cpp
    ${CMAKE_SOURCE_DIR}/server/url_form.cpp)
  kavel_fuzz_target(fuzz_names ${CMAKE_CURRENT_LIST_DIR}/fuzz_names.cpp
    ${CMAKE_SOURCE_DIR}/base/text.cpp
    ${CMAKE_SOURCE_DIR}/base/text_list.cpp
    ${CMAKE_SOURCE_DIR}/base/memory_posix.cpp
    ${CMAKE_SOURCE_DIR}/server/guard.cpp
    ${CMAKE_SOURCE_DIR}/documents/file_names.cpp)
  kavel_fuzz_target(fuzz_file_reply ${CMAKE_CURRENT_LIST_DIR}/fuzz_file_reply.cpp
    ${CMAKE_SOURCE_DIR}/server/diagnostics.cpp
    ${CMAKE_SOURCE_DIR}/server/dispatch.cpp
    ${CMAKE_SOURCE_DIR}/server/endpoints.cpp
    ${CMAKE_SOURCE_DIR}/server/file_reply.cpp
    ${CMAKE_SOURCE_DIR}/server/http_date_posix.cpp
    ${CMAKE_SOURCE_DIR}/server/form.cpp
    ${CMAKE_SOURCE_DIR}/server/form_record.cpp
    ${CMAKE_SOURCE_DIR}/server/guard.cpp
    ${CMAKE_SOURCE_DIR}/server/mime.cpp
    ${CMAKE_SOURCE_DIR}/server/reading_reason.cpp
    ${CMAKE_SOURCE_DIR}/documents/file_names.cpp
    ${CMAKE_SOURCE_DIR}/server/url_form.cpp)
  target_link_libraries(fuzz_file_reply PRIVATE kavel_documents kavel_speller)
  foreach(name form names file_reply)
    target_link_libraries(fuzz_${name} PRIVATE kavel_httplib)
  endforeach()
  add_custom_target(server_fuzz DEPENDS fuzz_form fuzz_names fuzz_file_reply)
endif()
