#include "windowdriver.h"

#include <QTest>

// Playing alone: the game confirms a word of its own, the guess box has the focus, and after
// every round the next one starts by itself.

namespace {

const QString kWon = QStringLiteral("Gewonnen! Glückwunsch.");
const QString kLost = QStringLiteral("Verloren! Das richtige wort war: ");

void checkRoundStarted(WindowDriver& game, const char* when)
{
    QVERIFY2(game.box("Edeingabe").isVisible() && !game.box("MaskEdSuchwort").isVisible(), when);
    QCOMPARE(game.label("LbWort").text(), QStringLiteral(" _ _ _"));
    QCOMPARE(game.focused(), &game.box("Edeingabe"));
    // The word went into the secret-word box, masked, as if typed.
    QCOMPARE(game.box("MaskEdSuchwort").text(), QStringLiteral("Zug"));
    QCOMPARE(game.box("MaskEdSuchwort").echoMode(), QLineEdit::Password);
}

} // namespace

class PlayAloneTest : public QObject {
    Q_OBJECT

private slots:
    void roundsFollowEachOther();
};

void PlayAloneTest::roundsFollowEachOther()
{
    WindowDriver game;
    hangman::WordPicker words({"Zug"});
    game.window().playAlone(words);
    checkRoundStarted(game, "at the start");
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche: 11"));

    // Typed at once, without Tab or a click first.
    for (const char* letter : {"z", "u"})
        game.key(keyOf(QChar::fromLatin1(*letter)), QString::fromLatin1(letter));
    QCOMPARE(game.label("LbWort").text(), QStringLiteral(" Z U _"));
    game.guess(QStringLiteral("g"));
    QCOMPARE(game.messages, QStringList{kWon});
    checkRoundStarted(game, "after a won round");
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche:11"));

    for (const QChar miss : QStringLiteral("abcdefhijkl"))
        game.guess(miss);
    QCOMPARE(game.messages, (QStringList{kWon, kLost + "ZUG"}));
    checkRoundStarted(game, "after a lost round");
    QVERIFY(game.surface());
}

QTEST_MAIN(PlayAloneTest)
#include "test_playalone.moc"
