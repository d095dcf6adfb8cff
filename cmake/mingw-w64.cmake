# Cross build for 64-bit Windows with Debian's mingw-w64 (POSIX thread model, which
# std::thread and std::filesystem need). Everything is linked statically so the programs run
# under Wine, or on a bare Windows machine, without the compiler's DLLs.
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DQUILTERA_GUI=OFF
#
# With the window, CMAKE_PREFIX_PATH names the static Qt for Windows that scripts/qt-windows.sh
# makes; Qt's host tools (moc, uic, rcc) are Debian's own of the same version:
#
#   cmake ... -DQUILTERA_GUI=ON -DCMAKE_PREFIX_PATH=$(bash scripts/qt-windows.sh | tail -n 1)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILTERA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILTERA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILTERA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILTERA_MINGW_TRIPLE}-windres)

# Look for libraries and headers in the mingw tree only, never in the host's /usr/include.
set(CMAKE_FIND_ROOT_PATH /usr/${QUILTERA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The cross-built Qt lies outside the mingw tree: its folders join the find root.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
set(QT_HOST_PATH /usr CACHE PATH "Where Qt's host tools for the cross build live")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH
    "Where the CMake files of Qt's host tools live")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and tools run under Wine unless the caller names another emulator (test-windows.sh
# passes one with its own prefix).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(QUILTERA_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  if(QUILTERA_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILTERA_WINE})
  endif()
endif()
