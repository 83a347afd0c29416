#pragma once

// The rules of one round. A round's state is the secret word `suchwort` in capitals, the number
// of revealed positions `treffer`, the tries left `versuche`, and the pattern text: a blank and
// then "_" or the revealed character for every position of the word. The owner keeps the
// pattern wherever it shows it and hands it in and out; it is the only record of what has been
// revealed. All text is Windows-1252, one byte a character.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hangman {

inline constexpr std::int32_t kTriesPerRound = 11;
inline constexpr char kHidden = '_';
inline constexpr char kGap = ' ';

// Only "a" to "z" are raised; umlauts, digits and everything else stay as they are.
char raise(char byte);

struct RoundStart {
    std::string suchwort;
    std::string pattern;
    std::int32_t treffer = 0;
    std::int32_t versuche = 0;
};

// Starts a round on the entered text, appending one hidden position per character to the
// pattern (which is empty whenever a round starts). Refuses the empty text.
std::optional<RoundStart> startRound(std::string_view entered, std::string pattern);

struct Guess {
    std::string pattern;
    std::int32_t treffer = 0;
    bool hit = false;
};

// Reveals every position of the word that holds the raised guess. `treffer` grows by the
// positions newly revealed only, so a character guessed again is a hit that changes nothing.
Guess evaluateGuess(char guess, std::string_view suchwort, std::string pattern, std::int32_t treffer);

bool isWon(std::int32_t treffer, std::string_view suchwort);

// One try less after a miss; the new value picks the figure's stroke.
std::int32_t missStep(std::int32_t versuche);

bool isLost(std::int32_t versuche);

struct RoundReset {
    std::string pattern;
    std::int32_t versuche = kTriesPerRound;
};

// Ready for the next word: an empty pattern and a full set of tries. `suchwort` and `treffer`
// stay stale until the next start overwrites them.
RoundReset resetRound();

} // namespace hangman
