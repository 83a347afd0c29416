# HANGMAN_SANITIZE=ON builds everything with AddressSanitizer, UndefinedBehaviorSanitizer and the
# standard library's checks, stopping at the first report.
option(HANGMAN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(HANGMAN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # Indexing past the end of a string or vector that stays inside its storage is no report
    # of AddressSanitizer; the library's own checks catch it.
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

# HANGMAN_FUZZ=ON (the fuzz preset, with clang) builds the plain C++ layers with libFuzzer's
# coverage, AddressSanitizer and UndefinedBehaviorSanitizer, for the fuzz targets in tests/fuzz/;
# the targets themselves link -fsanitize=fuzzer.
option(HANGMAN_FUZZ "Build the libFuzzer targets of tests/fuzz (clang only), with nothing else" OFF)
if(HANGMAN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "HANGMAN_FUZZ needs clang (libFuzzer): configure with the fuzz preset")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()
