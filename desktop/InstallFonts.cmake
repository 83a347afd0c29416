# Run by `cmake --install`: makes the window's fonts known to fontconfig the way a Debian font
# package does. Wine's fonts (package fonts-wine) lie outside the font folders, so each is linked
# into share/fonts/truetype/hangman; its fontconfig rule goes to share/fontconfig/conf.avail and
# is switched on by a link in conf.d.
#
# The links depend on the final prefix: under /usr the font link is relative (it stays inside
# /usr, as Debian policy asks) and the rule's switch goes into /etc/fonts/conf.d, where fontconfig
# reads it (an absolute link: it crosses from /etc to /usr). Under any other prefix the font link
# is absolute and the switch goes into that prefix's own etc/, so that a trial install never
# touches the system; fontconfig does not read it there (scripts/setup.sh sets the font up).
set(wine_font_dir /usr/share/wine/fonts)
set(font_dir "${CMAKE_INSTALL_PREFIX}/${hangman_datadir}/fonts/truetype/hangman")
set(conf_avail "${CMAKE_INSTALL_PREFIX}/${hangman_datadir}/fontconfig/conf.avail")
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    file(RELATIVE_PATH wine_font_link_dir "${font_dir}" "${wine_font_dir}")
    set(conf_d /etc/fonts/conf.d)
else()
    set(wine_font_link_dir "${wine_font_dir}")
    set(conf_d "${CMAKE_INSTALL_PREFIX}/etc/fonts/conf.d")
endif()

file(MAKE_DIRECTORY "$ENV{DESTDIR}${font_dir}")
foreach(font IN LISTS hangman_wine_fonts)
    message(STATUS "Installing: $ENV{DESTDIR}${font_dir}/${font} -> ${wine_font_link_dir}/${font}")
    file(CREATE_LINK "${wine_font_link_dir}/${font}" "$ENV{DESTDIR}${font_dir}/${font}" SYMBOLIC)
endforeach()

file(MAKE_DIRECTORY "$ENV{DESTDIR}${conf_d}")
foreach(rule IN LISTS hangman_font_rules)
    file(INSTALL "${hangman_font_rule_dir}/${rule}" DESTINATION "${conf_avail}")
    message(STATUS "Installing: $ENV{DESTDIR}${conf_d}/${rule} -> ${conf_avail}/${rule}")
    file(CREATE_LINK "${conf_avail}/${rule}" "$ENV{DESTDIR}${conf_d}/${rule}" SYMBOLIC)
endforeach()
