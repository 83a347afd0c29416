#include "gametexts.h"
#include "playalone.h"
#include "windowdriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>
#include <set>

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

// Distinct nouns enough for a list over the size from which lists are sampled: "Waaaa", "Waaab", ...
std::string manyWords(int count)
{
    std::string text;
    for (int index = 0; index < count; ++index) {
        std::string word = "W";
        for (int place = 0, rest = index; place < 4; ++place, rest /= 26)
            word += char('a' + rest % 26);
        text += word + "\n";
    }
    return text;
}

QString written(const QTemporaryDir& folder, const char* name, const std::string& bytes)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

hangman::LoadedWords load(const QString& path)
{
    return hangman::loadWords(QFile::encodeName(path).toStdString(), path.toStdU16String());
}

QString problem(const QString& path, std::u16string_view cause)
{
    return QString::fromStdU16String(gametexts::kListBeforeName) + path
        + QString::fromStdU16String(gametexts::kListAfterName) + QString::fromStdU16String(std::u16string(cause));
}

} // namespace

class PlayAloneTest : public QObject {
    Q_OBJECT

private slots:
    void roundsFollowEachOther();
    void sampledListIsCheckedWhole_data();
    void sampledListIsCheckedWhole();
    void listsWithFewWordsAreReadWhole();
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

void PlayAloneTest::sampledListIsCheckedWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("cause"); // empty for a list that is fine
    const std::string words = manyWords(20000);
    QTest::newRow("fine") << QByteArray::fromStdString(words) << QString();
    // Only the whole file shows that its last line is Latin-1; until then the game plays on.
    QTest::newRow("not UTF-8 at its end") << QByteArray::fromStdString(words + "K\xE4se\n")
                                          << QStringLiteral("Die Datei ist kein UTF-8-Text, Zeile 20001.");
}

// A large list gives its first word by sampling, then is read whole on a thread; the verdict
// comes to the window's thread as a queued call, as the game takes it.
void PlayAloneTest::sampledListIsCheckedWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cause);
    QTemporaryDir folder;
    const QString path = written(folder, "liste.txt", bytes.toStdString());
    hangman::LoadedWords loaded = load(path);
    QVERIFY(loaded.words && loaded.words->isSampling());
    const std::string first = loaded.words->next();
    QCOMPARE(first.size(), std::size_t{5});
    QVERIFY(first.front() == 'W');

    QObject window;
    bool arrived = false;
    std::optional<std::u16string> verdict;
    hangman::WholeListCheck whole(QFile::encodeName(path).toStdString(), path.toStdU16String(), [&] {
        QMetaObject::invokeMethod(&window, [&] {
            QVERIFY(QThread::currentThread() == window.thread());
            verdict = whole.take(*loaded.words);
            arrived = true;
        }, Qt::QueuedConnection);
    });
    QTRY_VERIFY_WITH_TIMEOUT(arrived, 20000);
    if (cause.isEmpty()) {
        QVERIFY(!verdict);
        QVERIFY(!loaded.words->isSampling());
        // From the whole list now: 20,000 words, and the one just played is not next.
        std::set<std::string> seen;
        std::string last = first;
        for (int draw = 0; draw < 200; ++draw) {
            const std::string word = loaded.words->next();
            QVERIFY(word != last);
            seen.insert(last = word);
        }
        QVERIFY(seen.size() > 190);
    } else {
        QVERIFY(verdict);
        QCOMPARE(QString::fromStdU16String(*verdict), problem(path, cause.toStdU16String()));
    }
}

// Sampling finds too few words in these, and the list is read whole before the window shows:
// the one word, or the problem as it is told without sampling. (Sampling the one word's list
// finds it now and then: each of the 1,024 places tried keeps its line with a chance of 4 in
// 400,011, about one run in a hundred. The word is then played from the sample, the same.)
void PlayAloneTest::listsWithFewWordsAreReadWhole()
{
    QTemporaryDir folder;
    const std::string filler(200000, 'x');
    const QString one = written(folder, "ein-wort.txt", filler + "\nIgel\n" + filler + "\n");
    hangman::LoadedWords loaded = load(one);
    QVERIFY(loaded.words);
    QCOMPARE(loaded.words->next(), std::string("Igel"));
    QCOMPARE(loaded.words->next(), std::string("Igel"));

    const QString none = written(folder, "kein-wort.txt", filler + "\nDDR\nfaulenzendem\n");
    loaded = load(none);
    QVERIFY(!loaded.words);
    QCOMPARE(QString::fromStdU16String(loaded.problem), problem(none, gametexts::kListNoWord));
}

QTEST_MAIN(PlayAloneTest)
#include "test_playalone.moc"
