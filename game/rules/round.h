#pragma once

// One round of the game: the secret word `suchwort` in capitals, the pattern that shows it, the
// number of revealed positions `treffer`, and the tries left `versuche`. The round owns all of
// it and says what each guess did; whoever shows the round only shows what it says. All text is
// Windows-1252, one byte a character.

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

// What a guess did.
enum class Outcome {
    Hit,         // revealed at least one position; the round goes on
    RepeatedHit, // the word holds it, but all its positions were revealed already
    Miss,        // not in the word: one try less, the round goes on
    Won,         // revealed the last hidden positions
    Lost,        // a miss that left no tries
    RoundOver,   // the round had already ended: nothing changed
};

// Whether the guess was in the word (a hit, repeated or winning).
bool isHit(Outcome outcome);

class Round {
public:
    // A round on the entered text; the empty text is no word.
    static std::optional<Round> start(std::string_view entered);

    // Reveals every position that holds the raised guess. A character guessed again is a hit
    // that changes nothing; a wrong one guessed again costs a try again.
    Outcome guess(char character);

    const std::string& suchwort() const { return suchwort_; }
    // A blank and then "_" or the revealed character, for every position of the word.
    const std::string& pattern() const { return pattern_; }
    std::int32_t treffer() const { return treffer_; }
    std::int32_t versuche() const { return versuche_; }
    bool isWon() const;
    bool isLost() const;
    bool isOver() const { return isWon() || isLost(); }

private:
    explicit Round(std::string_view entered);

    std::string suchwort_;
    std::string pattern_;
    std::int32_t treffer_ = 0;
    std::int32_t versuche_ = kTriesPerRound;
    // A revealed "_" looks just like a hidden position; all of a word's underscores are revealed
    // together, and this says whether they have been.
    bool underscoresFound_ = false;
};

} // namespace hangman
