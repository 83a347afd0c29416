# The relay in the browser edition's build: the site's server for the browser tests and
# scripts/play --web, built for the build machine with its own compiler, as relay/'s project of
# its own (the build here is WebAssembly). It lands in relay/hangman-relay of this build folder,
# as in the default build; `cmake --build --preset web --target hangman-relay` builds it alone.
include(ExternalProject)
find_program(HANGMAN_HOST_CXX NAMES c++ g++ REQUIRED)
ExternalProject_Add(hangman-relay
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/relay
    BINARY_DIR ${PROJECT_BINARY_DIR}/relay
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${HANGMAN_HOST_CXX}
        -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR}/relay --target hangman-relay
    INSTALL_COMMAND ""
    # Its own build knows when its sources changed.
    BUILD_ALWAYS ON
)
set(HANGMAN_RELAY_PROGRAM ${PROJECT_BINARY_DIR}/relay/hangman-relay)
