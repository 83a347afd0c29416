# Builds the installer twice more, at other times than the build did, and compares all three:
# nothing of the moment (no date, no time stamp) may go into it.
#   cmake -DMAKENSIS=... -DSCRIPT=installer.nsi -DSETUP=hangman-...-setup.exe -DWORK=dir -P reproducible.cmake
file(MAKE_DIRECTORY ${WORK})
foreach(copy first second)
    execute_process(COMMAND ${MAKENSIS} -V1 -INPUTCHARSET UTF8 -DOUTFILE=${WORK}/${copy}.exe ${SCRIPT}
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "makensis failed: ${status}")
    endif()
    # At least a second between the builds, so that a time stamp would differ.
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
endforeach()
foreach(copy first second)
    file(SHA256 ${WORK}/${copy}.exe made)
    file(SHA256 ${SETUP} built)
    if(NOT made STREQUAL built)
        message(FATAL_ERROR "the installer built again (${copy}) differs from ${SETUP}")
    endif()
endforeach()
file(SIZE ${SETUP} size)
message(STATUS "three builds of the installer are the same: ${size} bytes, SHA-256 ${built}")
