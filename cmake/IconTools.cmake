# The icon tools of the cross-compiled editions (Windows, the browser) run on the build machine
# while the edition is built, so they are built with the build machine's own compiler. Each is
# one source file over the icon picture (desktop/iconpicture.h), which reads only the stroke
# table. Sets OUT to the tool's path, for the commands that run it.
function(hangman_icon_tool out name source)
    find_program(HANGMAN_HOST_CXX NAMES c++ g++ REQUIRED)
    set(tool ${CMAKE_CURRENT_BINARY_DIR}/${name})
    set(desktop ${PROJECT_SOURCE_DIR}/desktop)
    add_custom_command(OUTPUT ${tool}
        COMMAND ${HANGMAN_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -Werror -I${PROJECT_SOURCE_DIR}/game/figure
            -I${PROJECT_SOURCE_DIR}/game/drawing -I${desktop} ${source} ${desktop}/iconpicture.cpp -o ${tool}
        DEPENDS ${source} ${desktop}/iconpicture.cpp ${desktop}/iconpicture.h
            ${PROJECT_SOURCE_DIR}/game/figure/gallows.h ${PROJECT_SOURCE_DIR}/game/drawing/canvas.h
        COMMENT "Building ${name} for the build machine"
        VERBATIM)
    set(${out} ${tool} PARENT_SCOPE)
endfunction()
