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
