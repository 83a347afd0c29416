# The layers as the build enforces them (docs/architecture.md): a file of a layer sees the
# headers of the targets its target links, and no others. Each check compiles one include, with
# the include directories that the layer's own files are compiled with: an allowed header must
# compile, a forbidden one must fail as not found, and nothing else.
function(hangman_layer_checks layer target)
    cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "ALLOWED;FORBIDDEN")
    set(source ${PROJECT_SOURCE_DIR}/tests/layers/include.cpp)
    set(includes "-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;-I>")
    foreach(header IN LISTS ARG_ALLOWED ARG_FORBIDDEN)
        string(MAKE_C_IDENTIFIER ${header} id)
        set(name layers_${layer}_${id})
        add_test(NAME ${name}
            COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only "${includes}" "-DHEADER=\"${header}\"" ${source}
            COMMAND_EXPAND_LISTS)
        set_tests_properties(${name} PROPERTIES LABELS "layers;scripts" TIMEOUT 120)
        if(header IN_LIST ARG_FORBIDDEN)
            # GCC's words, and clang's (Emscripten).
            set_tests_properties(${name} PROPERTIES
                PASS_REGULAR_EXPRESSION "${header}: No such file or directory|'${header}' file not found")
        endif()
    endforeach()
endfunction()
