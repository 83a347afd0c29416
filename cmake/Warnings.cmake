# The warnings every target of ours is built with. The presets turn them into errors.
function(hangman_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic
        -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
        -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual
        -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
    )
endfunction()
