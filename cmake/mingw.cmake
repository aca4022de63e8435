# Cross build for Windows with Debian's MinGW-w64 (the -posix thread model:
# GCC 12's std::thread needs it), shared by mingw-i686.cmake (the program
# as it ships, 32-bit) and mingw-x86_64.cmake (the build the tests run under
# wine when the machine cannot run 32-bit wine). Programs link statically and
# import only Windows' own DLLs. REQUIRES: KAVEL_MINGW (the target triple),
# CMAKE_SYSTEM_PROCESSOR and KAVEL_WINE_NAMES (wine's loaders to look for).
# KAVEL_WIN_DEPS (or the environment's KAVEL_WIN_DEPS) names the prefix
# where scripts/build-windows.sh installed the libraries it cross-built.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${KAVEL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KAVEL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KAVEL_MINGW}-windres)

if(NOT KAVEL_WIN_DEPS AND DEFINED ENV{KAVEL_WIN_DEPS})
  set(KAVEL_WIN_DEPS $ENV{KAVEL_WIN_DEPS})
endif()
# Appended to, not set: a -DCMAKE_FIND_ROOT_PATH of the caller stays.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KAVEL_MINGW})
if(KAVEL_WIN_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KAVEL_WIN_DEPS})
endif()
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
find_program(KAVEL_WINE NAMES ${KAVEL_WINE_NAMES} PATHS /usr/lib/wine)
if(KAVEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KAVEL_WINE})
endif()
