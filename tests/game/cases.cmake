# The plain case files, one list for every build that runs them: as QtTest programs (tests/game,
# tests/steps), under Wine (tests/windows) and under Node.js (tests/web). The game rules' cases
# are tests/game/test_NAME.cpp on hangman_game; the steps' are tests/steps/test_NAME.cpp on
# hangman_steps.
set(HANGMAN_GAME_CASES round codepage utf8 gallows figurecolours pixelcanvas wordlist wordsampler)
set(HANGMAN_STEPS_CASES options gamesteps fetchedlist wire sharedwindow onlinegame)
# Cases that start threads, which the browser build has none of: natively and under Wine only.
set(HANGMAN_THREADED_STEPS_CASES wholelist)
# Both as LAYER/NAME, for the builds that run them all.
list(TRANSFORM HANGMAN_GAME_CASES PREPEND game/ OUTPUT_VARIABLE game_cases)
list(TRANSFORM HANGMAN_STEPS_CASES PREPEND steps/ OUTPUT_VARIABLE steps_cases)
list(TRANSFORM HANGMAN_THREADED_STEPS_CASES PREPEND steps/ OUTPUT_VARIABLE threaded_cases)
set(HANGMAN_PLAIN_CASES ${game_cases} ${steps_cases})
set(HANGMAN_THREADED_CASES ${threaded_cases})
