# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads, for std::thread and friends).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(krc_mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${krc_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${krc_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${krc_mingw_triple}-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${krc_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Lets CTest and try_run start the Windows programs.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
