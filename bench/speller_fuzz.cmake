# The speller's readers of outside input in one fuzz target with a selector
# (KAVEL_FUZZ, clang-19): the spell reply, pairing, chunking, the client's use
# of a reply (with the network and the pace stood in for) and gzip.
if(KAVEL_FUZZ)
  kavel_fuzz_target(fuzz_speller
    ${CMAKE_CURRENT_LIST_DIR}/fuzz_speller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzz_speller_stubs.cpp
    ${CMAKE_SOURCE_DIR}/base/file_io.cpp
    ${CMAKE_SOURCE_DIR}/base/file_io_posix.cpp
    ${CMAKE_SOURCE_DIR}/base/json_writer.cpp
    ${CMAKE_SOURCE_DIR}/base/text.cpp
    ${CMAKE_SOURCE_DIR}/base/text_list.cpp
    ${CMAKE_SOURCE_DIR}/base/memory_posix.cpp
    ${CMAKE_SOURCE_DIR}/base/utf8.cpp
    ${CMAKE_SOURCE_DIR}/speller/chunking.cpp
    ${CMAKE_SOURCE_DIR}/speller/client.cpp
    ${CMAKE_SOURCE_DIR}/speller/gzip.cpp
    ${CMAKE_SOURCE_DIR}/speller/service_settings.cpp
    ${CMAKE_SOURCE_DIR}/speller/spell_reply.cpp
    ${CMAKE_SOURCE_DIR}/speller/stamps.cpp)
  target_link_libraries(fuzz_speller PRIVATE nlohmann_json::nlohmann_json PkgConfig::ZLIB Threads::Threads)
endif()
