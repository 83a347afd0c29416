# Cross-building for 64-bit Windows with Debian's mingw-w64 (package g++-mingw-w64-x86-64).
# Programs built this way run on the build machine under Wine, which CTest uses for the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
# The POSIX thread model's runtime is the one Debian builds its mingw-w64 libraries against.
find_program(CMAKE_CXX_COMPILER NAMES ${mingw_triple}-g++-posix ${mingw_triple}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${mingw_triple}-windres REQUIRED)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

find_program(HANGMAN_WINE NAMES wine wine64)
if(HANGMAN_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${HANGMAN_WINE})
endif()
