# Cross-build for 64-bit Windows with Debian's MinGW-w64 (package mingw-w64):
#   cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.toolchain.cmake \
#         -DSQUAREWISE_BUILD_APP=OFF
# The programs link the MinGW runtime, the C++ library and winpthreads
# statically, so they run on Windows (and under Wine) without extra DLLs.
# Tests run under Wine when it is installed (CMAKE_CROSSCOMPILING_EMULATOR).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model gives the whole C++20 thread library.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# zlib's static library (libz-mingw-w64-dev), not its DLL's import library.
set(ZLIB_USE_STATIC_LIBS ON)

find_program(SQUAREWISE_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(SQUAREWISE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SQUAREWISE_WINE})
endif()
