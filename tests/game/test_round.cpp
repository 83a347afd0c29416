/*
 * Checks the rules of a hangman round: starting from entered text, evaluating guesses, counting
 * down tries, winning, losing and resetting. RoundModel chains the free functions under test and
 * carries the word, pattern, hit count and remaining tries from one guess to the next. Fixed
 * tables drive it through known rounds with the exact state expected after each guess, and a
 * randomised test compares it with a result recomputed from the characters guessed so far. A round
 * must be started before guessing, and a reset is followed by a new start.
 */
#include "check.h"
#include "round.h"

#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace hangman;

namespace {

enum class Outcome { Running, Won, Lost };

std::string show(Outcome outcome)
{
    return outcome == Outcome::Running ? "running" : outcome == Outcome::Won ? "won" : "lost";
}

// One guess and the complete state expected right after it. The values are cumulative, because all
// steps of a table row run on the same model.
struct Step {
    char guess;
    std::string pattern;
    // Counts revealed positions, not successful guesses: 'n' in "anna" gives 2. The pattern cannot
    // replace this count, since a found underscore looks just like a hidden position.
    std::int32_t treffer;
    std::int32_t versuche;
    bool hit;
    Outcome outcome;
};

// One round as the window plays it: evaluate, then test for a win, then take a try on a miss.
struct RoundModel {
    std::string suchwort;
    std::string pattern;
    std::int32_t treffer = 0;
    std::int32_t versuche = 0;

    // Returns false for refused text and then leaves all members as they were. On success all four
    // are replaced, which also clears a hit count left over from the previous round.
    bool start(std::string_view entered)
    {
        auto round = startRound(entered, pattern);
        if (!round)
            return false;
        suchwort = round->suchwort;
        pattern = round->pattern;
        treffer = round->treffer;
        versuche = round->versuche;
        return true;
    }

    // The win test comes before the miss is charged, so a winning guess never costs a try. A
    // repeated correct guess still counts as a hit and is free, while a repeated wrong one costs a
    // try each time.
    std::pair<bool, Outcome> guess(char byte)
    {
        Guess result = evaluateGuess(byte, suchwort, pattern, treffer);
        pattern = std::move(result.pattern);
        treffer = result.treffer;
        if (isWon(treffer, suchwort))
            return {result.hit, Outcome::Won};
        if (!result.hit) {
            versuche = missStep(versuche);
            if (isLost(versuche))
                return {false, Outcome::Lost};
        }
        return {result.hit, Outcome::Running};
    }

    // Takes over only the pattern and the tries; suchwort and treffer keep their old values until
    // start() overwrites them.
    void reset()
    {
        RoundReset fresh = resetRound();
        pattern = std::move(fresh.pattern);
        versuche = fresh.versuche;
    }
};

// Given as single-byte codes, so that each character fills exactly one char and one pattern
// position, whatever encoding this source is saved in.
const char kSz = '\xDF'; // ß
const char kAe = '\xE4'; // ä
const char kAeCapital = '\xC4'; // Ä

struct Started {
    const char* name;
    std::string entered;
    std::string suchwort;
    std::string pattern;
};

struct Played {
    const char* name;
    std::string word;
    std::vector<Step> steps;
};

} // namespace

TEST_CASE(startRaisesOnlyPlainLetters)
{
    // The literals are split after some hex escapes because such an escape swallows every hex
    // digit that follows: "\xDFe" would not be ß followed by e.
    const std::vector<Started> table = {
        {"anna", "anna", "ANNA", " _ _ _ _"},
        {"Straße keeps ß", "Stra\xDF" "e", "STRA\xDF" "E", " _ _ _ _ _ _"},
        {"umlauts, digits, signs stay", "\xE4\xC4" "9-z\x80", "\xE4\xC4" "9-Z\x80", " _ _ _ _ _ _"},
        {"blanks only is a word", "  ", "  ", " _ _"},
        {"underscore is a position", "_", "_", " _"},
    };
    for (const Started& started : table) {
        const checks::Row row(started.name);
        const auto round = startRound(started.entered, {});
        CHECK(round);
        CHECK_EQUAL(round->suchwort, started.suchwort);
        CHECK_EQUAL(round->pattern, started.pattern);
        CHECK_EQUAL(round->treffer, 0);
        CHECK_EQUAL(round->versuche, 11);
    }
}

TEST_CASE(startRefusesEmptyText)
{
    CHECK(!startRound("", {}));
}

TEST_CASE(rounds)
{
    using enum Outcome;
    // In the first row 'n' is raised to N and matches indexes 1 and 2 of ANNA, so treffer becomes
    // 2. Repeating it changes nothing, 'x' lowers the tries from 11 to 10, and 'A' adds two more
    // hits, reaching the word length 4. In the last row ten misses leave 1 try and the round runs
    // on; the eleventh leaves 0 and loses.
    const std::vector<Played> table = {
        {"anna: N twice, a miss, then A wins", "anna", {
            {'n', " _ N N _", 2, 11, true, Running},
            {'N', " _ N N _", 2, 11, true, Running},
            {'x', " _ N N _", 2, 10, false, Running},
            {'A', " A N N A", 4, 10, true, Won},
        }},
        {"Straße: s finds one S, ß is found as ß only", "Stra\xDF" "e", {
            {'s', " S _ _ _ _ _", 1, 11, true, Running},
            {'B', " S _ _ _ _ _", 1, 10, false, Running},
            {kSz, " S _ _ _ \xDF _", 2, 10, true, Running},
        }},
        {"ä and Ä are different characters", "\xE4", {
            {kAeCapital, " _", 0, 10, false, Running},
            {kAe, " \xE4", 1, 10, true, Won},
        }},
        {"one character is won by one guess", "q", {
            {'q', " Q", 1, 11, true, Won},
        }},
        {"zwei worte: the blank is a hidden position", "zwei worte", {
            {'w', " _ W _ _ _ W _ _ _ _", 2, 11, true, Running},
            {' ', " _ W _ _   W _ _ _ _", 3, 11, true, Running},
            {'z', " Z W _ _   W _ _ _ _", 4, 11, true, Running},
        }},
        {"a blank guess misses a word without blanks", "ab", {
            {' ', " _ _", 0, 10, false, Running},
        }},
        {"a found underscore is not counted again", "a_", {
            {'_', " _ _", 1, 11, true, Running},
            {'_', " _ _", 1, 11, true, Running},
            {'a', " A _", 2, 11, true, Won},
        }},
        {"tenth miss goes on, eleventh loses", "a", {
            {'b', " _", 0, 10, false, Running}, {'b', " _", 0, 9, false, Running},
            {'c', " _", 0, 8, false, Running},  {'d', " _", 0, 7, false, Running},
            {'e', " _", 0, 6, false, Running},  {'f', " _", 0, 5, false, Running},
            {'g', " _", 0, 4, false, Running},  {'h', " _", 0, 3, false, Running},
            {'i', " _", 0, 2, false, Running},  {'j', " _", 0, 1, false, Running},
            {'k', " _", 0, 0, false, Lost},
        }},
    };
    for (const Played& played : table) {
        const checks::Row row(played.name);
        RoundModel model;
        CHECK(model.start(played.word));
        for (std::size_t i = 0; i < played.steps.size(); ++i) {
            const checks::Row step("after guess " + std::to_string(i + 1));
            const Step& expected = played.steps[i];
            const auto [hit, outcome] = model.guess(expected.guess);
            CHECK_EQUAL(model.pattern, expected.pattern);
            CHECK_EQUAL(model.treffer, expected.treffer);
            CHECK_EQUAL(model.versuche, expected.versuche);
            CHECK_EQUAL(hit, expected.hit);
            CHECK_EQUAL(show(outcome), show(expected.outcome));
        }
    }
}

TEST_CASE(resetThenNewStartBuildsFromNothing)
{
    RoundModel model;
    CHECK(model.start("anna"));
    model.guess('n');
    model.guess('x');
    model.reset();
    CHECK_EQUAL(model.pattern, std::string());
    CHECK_EQUAL(model.versuche, 11);
    CHECK_EQUAL(model.treffer, 2); // stale until the next start

    // The stale count of 2 equals the length of "ab", so carrying it over would make the new round
    // look complete before any guess.
    CHECK(model.start("ab"));
    CHECK_EQUAL(model.suchwort, std::string("AB"));
    CHECK_EQUAL(model.pattern, std::string(" _ _"));
    CHECK_EQUAL(model.treffer, 0);
    CHECK_EQUAL(model.versuche, 11);
}

TEST_CASE(randomRoundsKeepInvariants)
{
    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 random(20261216);
    // Few distinct bytes, so that hits, repeats, blanks and underscores all come up often.
    const std::string alphabet = std::string("abAB _z") + kSz + kAe + kAeCapital + '\x80';
    // Both bounds of the distribution are inclusive, hence size() - 1.
    auto pick = [&] { return alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)]; };

    RoundModel model;
    int won = 0;
    int lost = 0;
    for (int round = 0; round < 3000; ++round) {
        const checks::Row row("round " + std::to_string(round));
        std::string word(std::uniform_int_distribution<std::size_t>(1, 12)(random), ' ');
        for (char& byte : word)
            byte = pick();
        CHECK(model.start(word));
        std::string guessed; // the raised characters tried so far: the model to check against
        for (Outcome outcome = Outcome::Running; outcome == Outcome::Running;) {
            const char guess = pick();
            // Taken before the guess, because the call overwrites the model's count.
            const std::int32_t versucheBefore = model.versuche;
            // suchwort is already raised, so the guess must be raised too before searching;
            // otherwise 'a' would not be found in "A".
            const bool expectHit = model.suchwort.find(raise(guess)) != std::string::npos;
            guessed += raise(guess);
            bool hit = false;
            std::tie(hit, outcome) = model.guess(guess);

            CHECK_EQUAL(hit, expectHit);
            CHECK_EQUAL(model.versuche, versucheBefore - (hit ? 0 : 1));
            // Each character takes two bytes, a blank and then its slot, so index i of the word
            // sits at 2 * i + 1.
            CHECK_EQUAL(model.pattern.size(), 2 * model.suchwort.size());
            std::int32_t revealed = 0;
            for (std::size_t i = 0; i < model.suchwort.size(); ++i) {
                const bool isRevealed = guessed.find(model.suchwort[i]) != std::string::npos;
                revealed += isRevealed;
                CHECK_EQUAL(model.pattern[2 * i], ' ');
                // For a revealed underscore both branches give '_', so only the treffer check
                // below can notice a miscount there.
                CHECK_EQUAL(model.pattern[2 * i + 1], isRevealed ? model.suchwort[i] : '_');
            }
            CHECK_EQUAL(model.treffer, revealed);
            CHECK(model.versuche >= 0 && model.versuche <= 11);
            CHECK_EQUAL(outcome == Outcome::Won, revealed == std::int32_t(model.suchwort.size()));
            // Zero tries and a loss imply each other, which lets the tally after the loop tell
            // lost rounds from won ones by versuche alone.
            CHECK_EQUAL(outcome == Outcome::Lost, model.versuche == 0);
        }
        (model.versuche == 0 ? lost : won) += 1;
        model.reset();
    }
    // Makes sure the random mix really reaches both endings; otherwise the checks above could pass
    // without exercising one of them.
    CHECK(won > 100);
    CHECK(lost > 100);
}
