// A word and a sequence of guesses through startRound, evaluateGuess, isWon, missStep, isLost and
// resetRound, round after round, against a model of the rules written here from them (and from
// the cases of tests/game/test_round.cpp): the word is kept with only a to z raised, and so is a
// guess; the pattern is a blank and then "_" or the character for each position, twice the
// word's length; a position shows its character exactly when that character was guessed;
// treffer counts the shown positions; a guess is a hit when the word holds it (again or not);
// versuche is 11 less the misses; the round is won when every position is shown, tested before
// a miss is taken, and lost when the eleventh miss leaves no try.

#include "fuzzcheck.h"
#include "round.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace {

char raised(char byte)
{
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

struct Model {
    std::string word; // raised
    std::set<char> guessed;
    std::int32_t misses = 0;

    bool shown(std::size_t position) const { return guessed.count(word[position]) != 0; }

    std::string pattern() const
    {
        std::string text;
        for (std::size_t i = 0; i < word.size(); ++i)
            text += std::string(" ") + (shown(i) ? word[i] : '_');
        return text;
    }

    std::int32_t treffer() const
    {
        std::int32_t count = 0;
        for (std::size_t i = 0; i < word.size(); ++i)
            count += shown(i);
        return count;
    }

    std::int32_t versuche() const { return 11 - misses; }
    bool won() const { return treffer() == static_cast<std::int32_t>(word.size()); }
    bool lost() const { return versuche() == 0; }
};

std::string context(const Model& model, const std::string& step)
{
    std::string guessed(model.guessed.begin(), model.guessed.end());
    return "word " + fuzzcheck::show(model.word) + ", guessed " + fuzzcheck::show(guessed) + ", " + step;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    std::string pattern; // as the window holds it: empty before the first round and after a reset
    while (input.remaining_bytes() > 0) {
        const std::string entered = input.ConsumeRandomLengthString(40);
        auto start = hangman::startRound(entered, pattern);
        if (entered.empty()) {
            FUZZ_CHECK(!start, "the empty word starts a round");
            continue;
        }
        FUZZ_CHECK(start.has_value(), "refused " + fuzzcheck::show(entered));
        Model model;
        for (const char byte : entered)
            model.word += raised(byte);
        FUZZ_CHECK(start->suchwort == model.word, "suchwort " + fuzzcheck::show(start->suchwort) + " for " + fuzzcheck::show(entered));
        FUZZ_CHECK(start->pattern == model.pattern(), context(model, "start pattern " + fuzzcheck::show(start->pattern)));
        FUZZ_CHECK(start->treffer == 0 && start->versuche == 11, context(model, "start"));
        FUZZ_CHECK(!hangman::isWon(start->treffer, start->suchwort), context(model, "won at start"));
        FUZZ_CHECK(!hangman::isLost(start->versuche), context(model, "lost at start"));

        std::string suchwort = start->suchwort;
        pattern = start->pattern;
        std::int32_t treffer = start->treffer;
        std::int32_t versuche = start->versuche;
        bool over = false;
        while (!over && input.remaining_bytes() > 0) {
            const char guess = input.ConsumeIntegral<char>();
            const bool expectHit = model.word.find(raised(guess)) != std::string::npos;
            model.guessed.insert(raised(guess));
            const std::string step = "guess " + fuzzcheck::show(std::string(1, guess));

            hangman::Guess result = hangman::evaluateGuess(guess, suchwort, pattern, treffer);
            pattern = std::move(result.pattern);
            treffer = result.treffer;
            FUZZ_CHECK(result.hit == expectHit, context(model, step + ": hit " + std::to_string(result.hit)));
            FUZZ_CHECK(pattern.size() == 2 * model.word.size(), context(model, step));
            FUZZ_CHECK(pattern == model.pattern(), context(model, step + ": pattern " + fuzzcheck::show(pattern) + ", the model's " + fuzzcheck::show(model.pattern())));
            FUZZ_CHECK(treffer == model.treffer(), context(model, step + ": treffer " + std::to_string(treffer) + ", the model's " + std::to_string(model.treffer())));

            const bool won = hangman::isWon(treffer, suchwort);
            FUZZ_CHECK(won == model.won(), context(model, step + ": won " + std::to_string(won)));
            if (won) {
                over = true;
            } else if (!result.hit) {
                ++model.misses;
                versuche = hangman::missStep(versuche);
                FUZZ_CHECK(versuche == model.versuche(), context(model, step + ": versuche " + std::to_string(versuche)));
                const bool lost = hangman::isLost(versuche);
                FUZZ_CHECK(lost == model.lost(), context(model, step + ": lost " + std::to_string(lost)));
                over = lost;
            }
            FUZZ_CHECK(versuche == model.versuche(), context(model, step + ": versuche " + std::to_string(versuche)));
        }
        if (over) {
            const hangman::RoundReset reset = hangman::resetRound();
            FUZZ_CHECK(reset.pattern.empty() && reset.versuche == 11, "the reset");
            pattern = reset.pattern;
        } else {
            pattern.clear(); // the input ended inside the round
        }
    }
    return 0;
}
