// A word and a sequence of guesses through Round, round after round, against a model of the rules written here from them (and from
// the cases of tests/game/test_round.cpp): the word is kept with only a to z raised, and so is a
// guess; the pattern is a blank and then "_" or the character for each position, twice the
// word's length; a position shows its character exactly when that character was guessed;
// treffer counts the shown positions; a guess is a hit when the word holds it (again or not);
// versuche is 11 less the misses; the round is won when every position is shown, and lost when
// the eleventh miss leaves no try; each guess's outcome says which of these it was, and an ended
// round takes no more guesses.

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
    while (input.remaining_bytes() > 0) {
        const std::string entered = input.ConsumeRandomLengthString(40);
        auto round = hangman::Round::start(entered);
        if (entered.empty()) {
            FUZZ_CHECK(!round, "the empty word starts a round");
            continue;
        }
        FUZZ_CHECK(round.has_value(), "refused " + fuzzcheck::show(entered));
        Model model;
        for (const char byte : entered)
            model.word += raised(byte);
        FUZZ_CHECK(round->suchwort() == model.word, "suchwort " + fuzzcheck::show(round->suchwort()) + " for " + fuzzcheck::show(entered));
        FUZZ_CHECK(round->pattern() == model.pattern(), context(model, "start pattern " + fuzzcheck::show(round->pattern())));
        FUZZ_CHECK(round->treffer() == 0 && round->versuche() == 11, context(model, "start"));
        FUZZ_CHECK(!round->isOver(), context(model, "over at start"));

        while (!round->isOver() && input.remaining_bytes() > 0) {
            const char guess = input.ConsumeIntegral<char>();
            const bool expectHit = model.word.find(raised(guess)) != std::string::npos;
            const bool expectNew = expectHit && model.guessed.count(raised(guess)) == 0;
            model.guessed.insert(raised(guess));
            if (!expectHit)
                ++model.misses;
            const std::string step = "guess " + fuzzcheck::show(std::string(1, guess));

            const hangman::Outcome outcome = round->guess(guess);
            const std::string& pattern = round->pattern();
            FUZZ_CHECK(hangman::isHit(outcome) == expectHit, context(model, step + ": hit " + std::to_string(hangman::isHit(outcome))));
            FUZZ_CHECK(pattern == model.pattern(), context(model, step + ": pattern " + fuzzcheck::show(pattern) + ", the model's " + fuzzcheck::show(model.pattern())));
            FUZZ_CHECK(round->treffer() == model.treffer(), context(model, step + ": treffer " + std::to_string(round->treffer()) + ", the model's " + std::to_string(model.treffer())));
            FUZZ_CHECK(round->versuche() == model.versuche(), context(model, step + ": versuche " + std::to_string(round->versuche())));
            FUZZ_CHECK((outcome == hangman::Outcome::Won) == model.won(), context(model, step + ": won"));
            FUZZ_CHECK((outcome == hangman::Outcome::Lost) == model.lost(), context(model, step + ": lost"));
            FUZZ_CHECK((outcome == hangman::Outcome::Hit) == (expectNew && !model.won()), context(model, step + ": a new hit"));
            FUZZ_CHECK(round->isOver() == (model.won() || model.lost()), context(model, step + ": over"));
        }
        if (round->isOver()) {
            const std::string before = round->pattern();
            FUZZ_CHECK(round->guess(input.ConsumeIntegral<char>()) == hangman::Outcome::RoundOver, context(model, "a guess after the end"));
            FUZZ_CHECK(round->pattern() == before && round->versuche() == model.versuche(), context(model, "the ended round changed"));
        }
    }
    return 0;
}
