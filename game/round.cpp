#include "round.h"

namespace hangman {

char raise(char byte)
{
    constexpr char kCaseDistance = 'a' - 'A';
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - kCaseDistance) : byte;
}

std::optional<RoundStart> startRound(std::string_view entered, std::string pattern)
{
    if (entered.empty())
        return std::nullopt;
    RoundStart round{std::string(entered), std::move(pattern), 0, kTriesPerRound};
    // Written in place: a word may be long, and each append is a call of its own in WebAssembly.
    const std::size_t start = round.pattern.size();
    round.pattern.resize(start + 2 * entered.size());
    auto position = round.pattern.begin() + static_cast<std::ptrdiff_t>(start);
    for (char& byte : round.suchwort) {
        byte = raise(byte);
        *position++ = kGap;
        *position++ = kHidden;
    }
    return round;
}

namespace {

// A revealed "_" looks just like a hidden position. All of a word's underscores are revealed
// together, so they have been found exactly when `treffer` counts more positions than the
// pattern visibly shows; without this, guessing "_" again would count them twice and could win
// a round whose letters were never found.
bool underscoresFound(std::string_view suchwort, std::string_view pattern, std::int32_t treffer)
{
    std::int32_t visible = 0;
    for (std::size_t i = 0; i < suchwort.size(); ++i)
        visible += pattern[2 * i + 1] != kHidden;
    return treffer > visible;
}

} // namespace

Guess evaluateGuess(char guess, std::string_view suchwort, std::string pattern, std::int32_t treffer)
{
    const char raised = raise(guess);
    const bool alreadyFound = raised == kHidden && underscoresFound(suchwort, pattern, treffer);
    Guess result{std::move(pattern), treffer, false};
    for (std::size_t i = 0; i < suchwort.size(); ++i) {
        if (suchwort[i] != raised)
            continue;
        char& shown = result.pattern[2 * i + 1];
        if (shown == kHidden && !alreadyFound)
            ++result.treffer;
        shown = raised;
        result.hit = true;
    }
    return result;
}

bool isWon(std::int32_t treffer, std::string_view suchwort)
{
    return static_cast<std::size_t>(treffer) == suchwort.size();
}

std::int32_t missStep(std::int32_t versuche)
{
    return versuche - 1;
}

bool isLost(std::int32_t versuche)
{
    return versuche == 0;
}

RoundReset resetRound()
{
    return {};
}

} // namespace hangman
