#include "round.h"

#include <QTest>

#include <random>
#include <string>
#include <vector>

using namespace hangman;

namespace {

enum class Outcome { Running, Won, Lost };

struct Step {
    char guess;
    std::string pattern;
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

    void reset()
    {
        RoundReset fresh = resetRound();
        pattern = std::move(fresh.pattern);
        versuche = fresh.versuche;
    }
};

const char kSz = '\xDF'; // ß
const char kAe = '\xE4'; // ä
const char kAeCapital = '\xC4'; // Ä

} // namespace

Q_DECLARE_METATYPE(std::vector<Step>)

class RoundTest : public QObject {
    Q_OBJECT

private slots:
    void startRaisesOnlyPlainLetters_data();
    void startRaisesOnlyPlainLetters();
    void startRefusesEmptyText();
    void rounds_data();
    void rounds();
    void resetThenNewStartBuildsFromNothing();
    void randomRoundsKeepInvariants();
};

void RoundTest::startRaisesOnlyPlainLetters_data()
{
    QTest::addColumn<QByteArray>("entered");
    QTest::addColumn<QByteArray>("suchwort");
    QTest::addColumn<QByteArray>("pattern");

    QTest::newRow("anna") << QByteArray("anna") << QByteArray("ANNA") << QByteArray(" _ _ _ _");
    QTest::newRow("Straße keeps ß") << QByteArray("Stra\xDF" "e") << QByteArray("STRA\xDF" "E")
                                    << QByteArray(" _ _ _ _ _ _");
    QTest::newRow("umlauts, digits, signs stay") << QByteArray("\xE4\xC4" "9-z\x80")
                                                 << QByteArray("\xE4\xC4" "9-Z\x80")
                                                 << QByteArray(" _ _ _ _ _ _");
    QTest::newRow("blanks only is a word") << QByteArray("  ") << QByteArray("  ") << QByteArray(" _ _");
    QTest::newRow("underscore is a position") << QByteArray("_") << QByteArray("_") << QByteArray(" _");
}

void RoundTest::startRaisesOnlyPlainLetters()
{
    QFETCH(QByteArray, entered);
    QFETCH(QByteArray, suchwort);
    QFETCH(QByteArray, pattern);

    const auto round = startRound(entered.toStdString(), {});
    QVERIFY(round);
    QCOMPARE(QByteArray::fromStdString(round->suchwort), suchwort);
    QCOMPARE(QByteArray::fromStdString(round->pattern), pattern);
    QCOMPARE(round->treffer, 0);
    QCOMPARE(round->versuche, 11);
}

void RoundTest::startRefusesEmptyText()
{
    QVERIFY(!startRound("", {}));
}

void RoundTest::rounds_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<std::vector<Step>>("steps");
    using enum Outcome;

    QTest::newRow("anna: N twice, a miss, then A wins") << QByteArray("anna") << std::vector<Step>{
        {'n', " _ N N _", 2, 11, true, Running},
        {'N', " _ N N _", 2, 11, true, Running},
        {'x', " _ N N _", 2, 10, false, Running},
        {'A', " A N N A", 4, 10, true, Won},
    };
    QTest::newRow("Straße: s finds one S, ß is found as ß only") << QByteArray("Stra\xDF" "e") << std::vector<Step>{
        {'s', " S _ _ _ _ _", 1, 11, true, Running},
        {'B', " S _ _ _ _ _", 1, 10, false, Running},
        {kSz, " S _ _ _ \xDF _", 2, 10, true, Running},
    };
    QTest::newRow("ä and Ä are different characters") << QByteArray("\xE4") << std::vector<Step>{
        {kAeCapital, " _", 0, 10, false, Running},
        {kAe, " \xE4", 1, 10, true, Won},
    };
    QTest::newRow("one character is won by one guess") << QByteArray("q") << std::vector<Step>{
        {'q', " Q", 1, 11, true, Won},
    };
    QTest::newRow("zwei worte: the blank is a hidden position") << QByteArray("zwei worte") << std::vector<Step>{
        {'w', " _ W _ _ _ W _ _ _ _", 2, 11, true, Running},
        {' ', " _ W _ _   W _ _ _ _", 3, 11, true, Running},
        {'z', " Z W _ _   W _ _ _ _", 4, 11, true, Running},
    };
    QTest::newRow("a blank guess misses a word without blanks") << QByteArray("ab") << std::vector<Step>{
        {' ', " _ _", 0, 10, false, Running},
    };
    QTest::newRow("a found underscore is not counted again") << QByteArray("a_") << std::vector<Step>{
        {'_', " _ _", 1, 11, true, Running},
        {'_', " _ _", 1, 11, true, Running},
        {'a', " A _", 2, 11, true, Won},
    };
    QTest::newRow("tenth miss goes on, eleventh loses") << QByteArray("a") << std::vector<Step>{
        {'b', " _", 0, 10, false, Running}, {'b', " _", 0, 9, false, Running},
        {'c', " _", 0, 8, false, Running},  {'d', " _", 0, 7, false, Running},
        {'e', " _", 0, 6, false, Running},  {'f', " _", 0, 5, false, Running},
        {'g', " _", 0, 4, false, Running},  {'h', " _", 0, 3, false, Running},
        {'i', " _", 0, 2, false, Running},  {'j', " _", 0, 1, false, Running},
        {'k', " _", 0, 0, false, Lost},
    };
}

void RoundTest::rounds()
{
    QFETCH(QByteArray, word);
    QFETCH(std::vector<Step>, steps);

    RoundModel model;
    QVERIFY(model.start(word.toStdString()));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& expected = steps[i];
        const auto [hit, outcome] = model.guess(expected.guess);
        const QByteArray where = "after guess " + QByteArray::number(qsizetype(i + 1));
        QVERIFY2(model.pattern == expected.pattern, where + ": " + QByteArray::fromStdString(model.pattern));
        QVERIFY2(model.treffer == expected.treffer, where);
        QVERIFY2(model.versuche == expected.versuche, where);
        QVERIFY2(hit == expected.hit, where);
        QVERIFY2(outcome == expected.outcome, where);
    }
}

void RoundTest::resetThenNewStartBuildsFromNothing()
{
    RoundModel model;
    QVERIFY(model.start("anna"));
    model.guess('n');
    model.guess('x');
    model.reset();
    QCOMPARE(model.pattern, std::string());
    QCOMPARE(model.versuche, 11);
    QCOMPARE(model.treffer, 2); // stale until the next start

    QVERIFY(model.start("ab"));
    QCOMPARE(model.suchwort, std::string("AB"));
    QCOMPARE(model.pattern, std::string(" _ _"));
    QCOMPARE(model.treffer, 0);
    QCOMPARE(model.versuche, 11);
}

void RoundTest::randomRoundsKeepInvariants()
{
    std::mt19937 random(20261216);
    // Few distinct bytes, so that hits, repeats, blanks and underscores all come up often.
    const std::string alphabet = std::string("abAB _z") + kSz + kAe + kAeCapital + '\x80';
    auto pick = [&] { return alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)]; };

    RoundModel model;
    int won = 0;
    int lost = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string word(std::uniform_int_distribution<std::size_t>(1, 12)(random), ' ');
        for (char& byte : word)
            byte = pick();
        QVERIFY(model.start(word));
        std::string guessed; // the raised characters tried so far: the model to check against
        for (Outcome outcome = Outcome::Running; outcome == Outcome::Running;) {
            const char guess = pick();
            const std::int32_t versucheBefore = model.versuche;
            const bool expectHit = model.suchwort.find(raise(guess)) != std::string::npos;
            guessed += raise(guess);
            bool hit = false;
            std::tie(hit, outcome) = model.guess(guess);

            QCOMPARE(hit, expectHit);
            QCOMPARE(model.versuche, versucheBefore - (hit ? 0 : 1));
            QCOMPARE(model.pattern.size(), 2 * model.suchwort.size());
            std::int32_t revealed = 0;
            for (std::size_t i = 0; i < model.suchwort.size(); ++i) {
                const bool isRevealed = guessed.find(model.suchwort[i]) != std::string::npos;
                revealed += isRevealed;
                QCOMPARE(model.pattern[2 * i], ' ');
                QCOMPARE(model.pattern[2 * i + 1], isRevealed ? model.suchwort[i] : '_');
            }
            QCOMPARE(model.treffer, revealed);
            QVERIFY(model.versuche >= 0 && model.versuche <= 11);
            QCOMPARE(outcome == Outcome::Won, revealed == std::int32_t(model.suchwort.size()));
            QCOMPARE(outcome == Outcome::Lost, model.versuche == 0);
        }
        (model.versuche == 0 ? lost : won) += 1;
        model.reset();
    }
    QVERIFY(won > 100);
    QVERIFY(lost > 100);
}

QTEST_APPLESS_MAIN(RoundTest)
#include "test_round.moc"
