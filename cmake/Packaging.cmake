# The Debian package, made by CPack: `cpack -G DEB` in a build folder gives hangman_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME hangman)
set(CPACK_PACKAGE_VENDOR "Hangman developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player hangman game with a German user interface")
set(CPACK_PACKAGE_HOMEPAGE_URL "${HANGMAN_HOMEPAGE}")
set(CPACK_GENERATOR DEB)
# The desktop files and the font switch are laid out for their final places, so the package is
# staged with DESTDIR under the prefix it installs to.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

set(HANGMAN_MAINTAINER "Hangman developers <hangman-game@users.noreply.github.com>" CACHE STRING
    "Name and address in the package's Maintainer field")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HANGMAN_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Below the summary line, which CPack takes from CPACK_PACKAGE_DESCRIPTION_SUMMARY.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Hangman for two players at one screen. One player types the secret word into a
password box and confirms it; the other guesses it one character at a time while
the gallows grows by one stroke for every miss. Eleven misses lose the round.")
# The libraries come from dpkg-shlibdeps; the window's font is Wine's MS Sans Serif.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-wine)

include(CPack)
