# 32-bit Windows, as KAVEL.exe ships.
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(KAVEL_MINGW i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(KAVEL_WINE_NAMES wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
