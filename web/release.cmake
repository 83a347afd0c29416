# Writes the service worker of one release of the site (cmake -P, once the site's files are
# made): the worker's code from TEMPLATE with every file of FILES in SITE and its SHA-256, and
# the release's name, a hash of all of those and of the worker's code.
#
#   cmake -DSITE=FOLDER -DFILES=a;b;... -DTEMPLATE=serviceworker.js.in -DOUTPUT=FILE -P release.cmake
foreach(variable SITE FILES TEMPLATE OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "release.cmake needs -D${variable}=...")
    endif()
endforeach()

file(SHA256 ${TEMPLATE} release)
set(kept "")
foreach(file IN LISTS FILES)
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND release " ${file} ${hash}")
    if(NOT kept STREQUAL "")
        string(APPEND kept ",\n")
    endif()
    string(APPEND kept "    [\"${file}\", \"${hash}\"]")
endforeach()
string(SHA256 release "${release}")
string(SUBSTRING ${release} 0 16 HANGMAN_RELEASE)
set(HANGMAN_KEPT_FILES "${kept}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
