# Run by `cmake --install`: writes the menu entry with the program's full path under the final
# prefix, so that the menu starts this program whatever the user's PATH holds (Debian's /usr/games
# is not on every user's PATH, a prefix of one's own seldom is).
if(IS_ABSOLUTE "${hangman_bindir}")
    set(HANGMAN_EXEC_PATH "${hangman_bindir}/${HANGMAN_EXECUTABLE}")
else()
    set(HANGMAN_EXEC_PATH "${CMAKE_INSTALL_PREFIX}/${hangman_bindir}/${HANGMAN_EXECUTABLE}")
endif()
configure_file("${hangman_entry_template}" "${hangman_stage_dir}/${HANGMAN_APP_ID}.desktop" @ONLY)
file(INSTALL "${hangman_stage_dir}/${HANGMAN_APP_ID}.desktop"
    DESTINATION "${CMAKE_INSTALL_PREFIX}/${hangman_datadir}/applications")
