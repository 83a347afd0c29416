# The plain case files, one list for every build that runs them: as QtTest programs (tests/game,
# tests/steps), under Wine (tests/windows) and under Node.js (tests/web). The game rules' cases
# are tests/game/test_NAME.cpp on hangman_game; the steps' are tests/steps/test_NAME.cpp on
# hangman_steps.
set(HANGMAN_GAME_CASES round codepage utf8 gallows figurecolours pixelcanvas wordlist wordsampler)
set(HANGMAN_STEPS_CASES options)
# Both as LAYER/NAME, for the builds that run them all.
set(HANGMAN_PLAIN_CASES)
foreach(name IN LISTS HANGMAN_GAME_CASES)
    list(APPEND HANGMAN_PLAIN_CASES game/${name})
endforeach()
foreach(name IN LISTS HANGMAN_STEPS_CASES)
    list(APPEND HANGMAN_PLAIN_CASES steps/${name})
endforeach()
