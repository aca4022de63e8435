# Libraries of the Windows cross build, as static libraries:
# - zlib: Debian's libz-mingw-w64-dev (its static archive, not the DLL's).
# - expat: cross-built from Debian's source by scripts/build-windows.sh into
#   KAVEL_WIN_DEPS.
# - Hunspell: compiled from Debian's source, as on Linux (dependencies.cmake).
# - nlohmann-json: Debian's header-only package, through a folder that holds
#   a link to it alone (the host's /usr/include must stay out of the search).
# - GoogleTest: compiled here from Debian's googletest sources.
# HTTPS goes through Windows' own WinHTTP (speller/http_get_win32.cpp).
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
add_library(PkgConfig::ZLIB INTERFACE IMPORTED)
target_link_libraries(PkgConfig::ZLIB INTERFACE ZLIB::ZLIB)

find_package(expat CONFIG REQUIRED)
add_library(PkgConfig::EXPAT INTERFACE IMPORTED)
target_link_libraries(PkgConfig::EXPAT INTERFACE expat::expat)

set(nlohmann_dir ${CMAKE_BINARY_DIR}/nlohmann-include)
file(MAKE_DIRECTORY ${nlohmann_dir})
file(CREATE_LINK /usr/include/nlohmann ${nlohmann_dir}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${nlohmann_dir})

if(KAVEL_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# The C runtime's localtime_r and gmtime_r; no min and max macros from
# windows.h.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS=200112L NOMINMAX)
# GCC 12 warns falsely of overlapping copies inside std::string's inlined
# code at -O2 and above (GCC bug 105651), on this target alone.
add_compile_options(-Wno-restrict)

# Within its size budget: code and data that nothing calls or reads stay out.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections)
