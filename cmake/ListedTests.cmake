# The play-test drivers name their own tests: `DRIVER [ARGS...] --list` prints one name a line.
# Reads those names into OUT when configuring, and configures again when the driver changes.
function(hangman_listed_tests out python driver)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${driver})
    execute_process(COMMAND ${python} ${driver} ${ARGN} --list
        OUTPUT_VARIABLE names RESULT_VARIABLE listed OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT listed EQUAL 0 OR names STREQUAL "")
        message(FATAL_ERROR "${driver} ${ARGN} --list failed: ${listed}")
    endif()
    string(REPLACE "\n" ";" names "${names}")
    set(${out} ${names} PARENT_SCOPE)
endfunction()
