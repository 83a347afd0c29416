/*
 * Checks the hangman round through its public calls in two ways: tables of hand-worked rounds, and
 * 3000 generated rounds compared with a small model. Table rows start a Round from a word, feed it
 * guesses in order and compare pattern, treffer, versuche and outcome after each one. The
 * generated rounds keep only the raised guesses made so far and derive from them what the Round
 * must report. Rows are named through checks::Row, so each set of checks is tied to its word and
 * guess.
 */
#include "check.h"
#include "round.h"

#include <random>
#include <string>
#include <vector>

using namespace hangman;

namespace {

std::string show(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Hit: return "hit";
    case Outcome::RepeatedHit: return "repeated hit";
    case Outcome::Miss: return "miss";
    case Outcome::Won: return "won";
    case Outcome::Lost: return "lost";
    case Outcome::RoundOver: return "round over";
    }
    return "?";
}

// One guess and the state expected after it, not before. Steps of a row build on each other
// because they run against the same Round, so inserting or reordering one changes the expectations
// of those that follow.
struct Step {
    char guess;
    std::string pattern;
    // Counts revealed positions, not successful guesses: 'n' in "anna" gives 2 at once.
    std::int32_t treffer;
    // Misses still allowed. It starts at 11, and a wrong guess costs one even when it was already
    // tried.
    std::int32_t versuche;
    Outcome outcome;
};

// Written as single-byte escapes so the values don't depend on the encoding of this source file;
// in UTF-8 each letter would take two bytes and not fit a char.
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
    // String literals are split after some escapes because a hex escape takes in every hex digit
    // that follows: without the break, the 'e' after \xDF or the '9' after \xC4 would become part
    // of the escape.
    const std::vector<Started> table = {
        {"anna", "anna", "ANNA", " _ _ _ _"},
        {"Straße keeps ß", "Stra\xDF" "e", "STRA\xDF" "E", " _ _ _ _ _ _"},
        {"umlauts, digits, signs stay", "\xE4\xC4" "9-z\x80", "\xE4\xC4" "9-Z\x80", " _ _ _ _ _ _"},
        {"blanks only is a word", "  ", "  ", " _ _"},
        {"underscore is a position", "_", "_", " _"},
    };
    for (const Started& started : table) {
        const checks::Row row(started.name);
        const auto round = Round::start(started.entered);
        CHECK(round);
        CHECK_EQUAL(round->suchwort(), started.suchwort);
        CHECK_EQUAL(round->pattern(), started.pattern);
        CHECK_EQUAL(round->treffer(), 0);
        CHECK_EQUAL(round->versuche(), 11);
        CHECK(!round->isOver());
    }
}

TEST_CASE(startRefusesEmptyText)
{
    CHECK(!Round::start(""));
}

TEST_CASE(rounds)
{
    using enum Outcome;
    // Each character takes two pattern bytes, a blank and then the character or '_'. A found blank
    // therefore shows as three blanks in a row in "zwei worte", and a found underscore looks the
    // same as a hidden one, so only treffer and the outcome tell them apart.
    const std::vector<Played> table = {
        {"anna: N twice, a miss, then A wins", "anna", {
            {'n', " _ N N _", 2, 11, Hit},
            {'N', " _ N N _", 2, 11, RepeatedHit},
            {'x', " _ N N _", 2, 10, Miss},
            {'A', " A N N A", 4, 10, Won},
        }},
        {"Straße: s finds one S, ß is found as ß only", "Stra\xDF" "e", {
            {'s', " S _ _ _ _ _", 1, 11, Hit},
            {'B', " S _ _ _ _ _", 1, 10, Miss},
            {kSz, " S _ _ _ \xDF _", 2, 10, Hit},
        }},
        {"ä and Ä are different characters", "\xE4", {
            {kAeCapital, " _", 0, 10, Miss},
            {kAe, " \xE4", 1, 10, Won},
        }},
        {"one character is won by one guess", "q", {
            {'q', " Q", 1, 11, Won},
        }},
        {"zwei worte: the blank is a hidden position", "zwei worte", {
            {'w', " _ W _ _ _ W _ _ _ _", 2, 11, Hit},
            {' ', " _ W _ _   W _ _ _ _", 3, 11, Hit},
            {'z', " Z W _ _   W _ _ _ _", 4, 11, Hit},
        }},
        {"a blank guess misses a word without blanks", "ab", {
            {' ', " _ _", 0, 10, Miss},
        }},
        {"a found underscore is not counted again", "a_", {
            {'_', " _ _", 1, 11, Hit},
            {'_', " _ _", 1, 11, RepeatedHit},
            {'a', " A _", 2, 11, Won},
        }},
        {"tenth miss goes on, eleventh loses", "a", {
            {'b', " _", 0, 10, Miss}, {'b', " _", 0, 9, Miss},
            {'c', " _", 0, 8, Miss},  {'d', " _", 0, 7, Miss},
            {'e', " _", 0, 6, Miss},  {'f', " _", 0, 5, Miss},
            {'g', " _", 0, 4, Miss},  {'h', " _", 0, 3, Miss},
            {'i', " _", 0, 2, Miss},  {'j', " _", 0, 1, Miss},
            {'k', " _", 0, 0, Lost},
            {'a', " _", 0, 0, RoundOver},
        }},
        {"a won round takes no more guesses", "q", {
            {'q', " Q", 1, 11, Won}, {'x', " Q", 1, 11, RoundOver},
        }},
    };
    for (const Played& played : table) {
        const checks::Row row(played.name);
        auto round = Round::start(played.word);
        CHECK(round);
        for (std::size_t i = 0; i < played.steps.size(); ++i) {
            const checks::Row step("after guess " + std::to_string(i + 1));
            const Step& expected = played.steps[i];
            // The guess must come first, since the checks below read the state it leaves behind.
            const Outcome outcome = round->guess(expected.guess);
            CHECK_EQUAL(round->pattern(), expected.pattern);
            CHECK_EQUAL(round->treffer(), expected.treffer);
            CHECK_EQUAL(round->versuche(), expected.versuche);
            CHECK_EQUAL(show(outcome), show(expected.outcome));
        }
    }
}

TEST_CASE(randomRoundsKeepInvariants)
{
    // The fixed seed makes the engine produce the same sequence on every run, so a failing round
    // number can be reproduced with the same standard library.
    std::mt19937 random(20261216);
    // Few distinct bytes, so that hits, repeats, blanks and underscores all come up often.
    const std::string alphabet = std::string("abAB _z") + kSz + kAe + kAeCapital + '\x80';
    auto pick = [&] { return alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)]; };

    int won = 0;
    int lost = 0;
    for (int number = 0; number < 3000; ++number) {
        const checks::Row row("round " + std::to_string(number));
        // The length starts at 1 because Round::start refuses empty text; the blanks are
        // placeholders that the loop overwrites.
        std::string word(std::uniform_int_distribution<std::size_t>(1, 12)(random), ' ');
        for (char& byte : word)
            byte = pick();
        auto round = Round::start(word);
        CHECK(round);
        const Round& model = *round;
        std::string guessed; // the raised characters tried so far: the model to check against
        for (Outcome outcome = Outcome::Hit; !model.isOver();) {
            const char guess = pick();
            // Both counters are copied before the guess because model refers to the live round and
            // changes with it.
            const std::int32_t versucheBefore = model.versuche();
            const std::int32_t trefferBefore = model.treffer();
            // The guess is raised before the search because suchwort holds raised letters: 'a' has
            // to be found in "ANNA".
            const bool expectHit = model.suchwort().find(raise(guess)) != std::string::npos;
            guessed += raise(guess);
            outcome = round->guess(guess);

            CHECK_EQUAL(isHit(outcome), expectHit);
            CHECK_EQUAL(model.versuche(), versucheBefore - (expectHit ? 0 : 1));
            CHECK_EQUAL(model.pattern().size(), 2 * model.suchwort().size());
            std::int32_t revealed = 0;
            for (std::size_t i = 0; i < model.suchwort().size(); ++i) {
                // A position is revealed exactly when its character is among the raised guesses,
                // so guessing 'b' for "ABBA" adds 2 to the count.
                const bool isRevealed = guessed.find(model.suchwort()[i]) != std::string::npos;
                revealed += isRevealed;
                CHECK_EQUAL(model.pattern()[2 * i], ' ');
                CHECK_EQUAL(model.pattern()[2 * i + 1], isRevealed ? model.suchwort()[i] : '_');
            }
            CHECK_EQUAL(model.treffer(), revealed);
            CHECK(model.versuche() >= 0 && model.versuche() <= 11);
            CHECK_EQUAL(outcome == Outcome::Won, revealed == std::int32_t(model.suchwort().size()));
            CHECK_EQUAL(outcome == Outcome::Lost, model.versuche() == 0);
            // A repeated hit is in the word but reveals nothing new, so the count stays at its
            // value from before the guess.
            CHECK_EQUAL(outcome == Outcome::RepeatedHit, expectHit && revealed == trefferBefore && !model.isOver());
        }
        CHECK_EQUAL(show(round->guess('a')), std::string("round over"));
        (model.isLost() ? lost : won) += 1;
    }
    // Guards against a generator that drifts to one kind of ending, which would leave the checks
    // for the other barely exercised.
    CHECK(won > 100);
    CHECK(lost > 100);
}
