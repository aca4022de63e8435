# Sources compiled into the program, from Debian's source packages:
# scripts/fetch-sources.sh fetches them once into .cache/sources.
if(WIN32)
  set(fetch_args --windows)
endif()
execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fetch-sources.sh ${fetch_args} RESULT_VARIABLE fetched)
if(NOT fetched EQUAL 0)
  message(FATAL_ERROR "scripts/fetch-sources.sh failed: see its output above")
endif()
set(KAVEL_SOURCES ${CMAKE_SOURCE_DIR}/.cache/sources)

find_package(Threads REQUIRED)
if(WIN32)
  # The Windows cross build (cmake/mingw-i686.cmake) has its own way to the
  # same libraries, under the same target names.
  include(cmake/dependencies_win32.cmake)
else()
  # Debian 12 packages; scripts/install-deps.sh installs them.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
  pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
  pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
  # Expat and zlib are linked from their archives: each shared library costs
  # the waiting program pages of its own.
  foreach(package IN ITEMS EXPAT ZLIB)
    set(archives "")
    foreach(name IN LISTS ${package}_LIBRARIES)
      find_library(KAVEL_ARCHIVE_${name} lib${name}.a HINTS ${${package}_LIBRARY_DIRS} REQUIRED)
      list(APPEND archives ${KAVEL_ARCHIVE_${name}})
    endforeach()
    set_property(TARGET PkgConfig::${package} PROPERTY INTERFACE_LINK_LIBRARIES ${archives})
  endforeach()
  find_package(nlohmann_json 3.10 REQUIRED)
  if(KAVEL_TESTS)
    find_package(GTest REQUIRED)
  endif()
  if(KAVEL_BENCH)
    find_package(benchmark REQUIRED)
  endif()
endif()

# Hunspell, compiled here from Debian's source on every platform, with its
# time limits taken out (scripts/patches/hunspell-no-time-limits.patch): the
# offline checker's answers depend on the text alone, not on the machine or
# its load. Linked statically, so no shared C++ runtime is loaded beside the
# program's own.
file(GLOB hunspell_sources ${KAVEL_SOURCES}/hunspell/src/hunspell/*.cxx)
if(WIN32)
  # Hunspell opens a path in the long form ("\\?\C:\...", UTF-8) through
  # the wide calls only when built with MSVC; MinGW's build takes that way too,
  # or a Korean or long folder name would go through the ANSI code page.
  set(hunspell_csutil ${KAVEL_SOURCES}/hunspell/src/hunspell/csutil.cxx)
  file(READ ${hunspell_csutil} csutil_text)
  string(REPLACE "#if defined(_WIN32) && defined(_MSC_VER)" "#if defined(_WIN32)" csutil_wide "${csutil_text}")
  if(csutil_wide STREQUAL csutil_text)
    message(FATAL_ERROR "Hunspell's csutil.cxx has changed: its long-path branch is not where it was")
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/hunspell/csutil.cxx.new "${csutil_wide}")
  file(COPY_FILE ${CMAKE_BINARY_DIR}/hunspell/csutil.cxx.new ${CMAKE_BINARY_DIR}/hunspell/csutil.cxx ONLY_IF_DIFFERENT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${hunspell_csutil})
  list(REMOVE_ITEM hunspell_sources ${hunspell_csutil})
  list(APPEND hunspell_sources ${CMAKE_BINARY_DIR}/hunspell/csutil.cxx)
endif()
add_library(kavel_hunspell STATIC ${hunspell_sources})
target_compile_definitions(kavel_hunspell PUBLIC HUNSPELL_STATIC)
target_compile_options(kavel_hunspell PRIVATE -w)  # not our code: no -Werror
target_include_directories(kavel_hunspell SYSTEM PUBLIC ${KAVEL_SOURCES}/hunspell/src/hunspell)
add_library(PkgConfig::HUNSPELL INTERFACE IMPORTED)
target_link_libraries(PkgConfig::HUNSPELL INTERFACE kavel_hunspell)

# cpp-httplib as a header, plain HTTP only (the server speaks to the local
# browser): no OpenSSL, zlib or brotli, so no reply is ever compressed.
# Every user of the header must see the same settings, so they live on this
# target: 64 KiB socket reads. scripts/patches/cpp-httplib-*.patch lets a
# handler narrow a request's ranges.
add_library(kavel_httplib INTERFACE)
target_include_directories(kavel_httplib SYSTEM INTERFACE ${KAVEL_SOURCES}/cpp-httplib)
target_compile_definitions(kavel_httplib INTERFACE "CPPHTTPLIB_RECV_BUFSIZ=size_t(65536u)")
target_link_libraries(kavel_httplib INTERFACE Threads::Threads)
if(WIN32)
  target_link_libraries(kavel_httplib INTERFACE ws2_32)
endif()

# simdjson from its single-header files, compiled once as our own library
# (Debian's package ships only a shared library tied to the shared
# libstdc++). Exceptions off: its errors are values, as ours are.
add_library(kavel_simdjson STATIC ${KAVEL_SOURCES}/simdjson/singleheader/simdjson.cpp)
target_include_directories(kavel_simdjson SYSTEM PUBLIC ${KAVEL_SOURCES}/simdjson/singleheader)
target_compile_definitions(kavel_simdjson PUBLIC SIMDJSON_EXCEPTIONS=0)
target_compile_options(kavel_simdjson PRIVATE -w)

# uchardet from Debian's source, compiled as our own static library on both
# platforms: it guesses the encoding of an upload that is neither UTF-8 nor
# CP949 (documents/decode.cpp). Its guesses weigh floating-point scores; SSE2
# arithmetic gives a 32-bit build the same scores as a 64-bit one.
file(GLOB uchardet_sources ${KAVEL_SOURCES}/uchardet/src/*.cpp ${KAVEL_SOURCES}/uchardet/src/LangModels/*.cpp)
add_library(kavel_uchardet STATIC ${uchardet_sources})
target_include_directories(kavel_uchardet SYSTEM PUBLIC ${KAVEL_SOURCES}/uchardet/src)
target_compile_options(kavel_uchardet PRIVATE -w)  # not our code: no -Werror
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_compile_options(kavel_uchardet PRIVATE -msse2 -mfpmath=sse)
endif()
