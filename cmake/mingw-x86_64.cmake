# 64-bit Windows: the same sources, for the tests under wine64 on machines
# whose kernel runs no 32-bit programs (and so no 32-bit wine).
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
set(KAVEL_MINGW x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(KAVEL_WINE_NAMES wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
