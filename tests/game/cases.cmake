# The game rules' case files (tests/game/test_NAME.cpp), one list for every build that runs them:
# as QtTest programs (tests/game), under Wine (tests/windows) and under Node.js (tests/web).
set(HANGMAN_GAME_CASES round codepage utf8 gallows figurecolours pixelcanvas wordlist wordsampler)
