/*
 * Plays one hangman round. Starting it raises the word and lays out the pattern, and each guess
 * then updates pattern, treffer_ and versuche_ together. Winning and losing are read from the two
 * counters alone, so treffer_ must count each position once.
 */
#include "round.h"

namespace hangman {

char raise(char byte)
{
    constexpr char kCaseDistance = 'a' - 'A';
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - kCaseDistance) : byte;
}

bool isHit(Outcome outcome)
{
    return outcome == Outcome::Hit || outcome == Outcome::RepeatedHit || outcome == Outcome::Won;
}

std::optional<Round> Round::start(std::string_view entered)
{
    if (entered.empty())
        return std::nullopt;
    return Round(entered);
}

Round::Round(std::string_view entered)
    : suchwort_(entered)
{
    // Written in place: a word may be long, and each append is a call of its own in WebAssembly.
    pattern_.resize(2 * suchwort_.size());
    auto position = pattern_.begin();
    for (char& byte : suchwort_) {
        byte = raise(byte);
        *position++ = kGap;
        *position++ = kHidden;
    }
}

Outcome Round::guess(char character)
{
    if (isOver())
        return Outcome::RoundOver;
    const char raised = raise(character);
    // A found "_" still looks hidden in the pattern. Without this flag, guessing it three times in
    // "_AB" would count to 3 and win.
    const bool alreadyFound = raised == kHidden && underscoresFound_;
    bool hit = false;
    std::int32_t revealed = 0;
    for (std::size_t i = 0; i < suchwort_.size(); ++i) {
        if (suchwort_[i] != raised)
            continue;
        // Each position takes two characters, gap first: position 3 is shown at index 7.
        char& shown = pattern_[2 * i + 1];
        if (shown == kHidden && !alreadyFound)
            ++revealed;
        shown = raised;
        hit = true;
    }
    if (!hit) {
        // Only a miss costs a try, so the eleventh takes versuche_ from 1 to 0 and loses.
        --versuche_;
        return isLost() ? Outcome::Lost : Outcome::Miss;
    }
    if (raised == kHidden)
        underscoresFound_ = true;
    treffer_ += revealed;
    if (isWon())
        return Outcome::Won;
    return revealed > 0 ? Outcome::Hit : Outcome::RepeatedHit;
}

bool Round::isWon() const
{
    return static_cast<std::size_t>(treffer_) == suchwort_.size();
}

bool Round::isLost() const
{
    return versuche_ <= 0;
}

} // namespace hangman
