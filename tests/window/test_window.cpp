/*
 * Plays the hangman window from outside, with simulated keys and clicks, and checks its labels,
 * boxes, focus and drawn picture. Each test makes its own WindowDriver, and so a fresh window. The
 * usual path is startRound() with a word, Tab into the guess box, then guess(). The driver's
 * key(), type(), guess(), click() and startRound() wait until a held-back release is dealt with
 * and message boxes are closed, so results can be compared straight after them. press() and
 * release() do not wait, which the tests of key timing rely on. Message boxes are recorded in
 * game.messages and closed by the driver's timer while the guess is still being waited for.
 */
#include "windowdriver.h"

#include "figureimage.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>

namespace {

// The expected message texts are compared whole, so capitals, punctuation and the blank at the end
// of kLost count. The tests append the word to kLost in capitals.
const QString kWon = QStringLiteral("Gewonnen! Glückwunsch.");
const QString kLost = QStringLiteral("Verloren! Das richtige wort war: ");
const QString kEmpty = QStringLiteral("Bitte geben sie ein Suchwort ein!");

QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

QColor windowColour(const QWidget& window)
{
    // Read from the window's palette at run time, so the expected colour follows the style in use
    // and is no fixed value.
    return window.palette().color(QPalette::Window);
}

// Every pixel of the image in one colour.
bool isPlain(const QImage& image, const QColor& colour)
{
    // An image without pixels passes as plain, so a caller for which that matters has to check the
    // size first, as lostRoundDrawsTheFigure() does.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != colour)
                return false;
    return true;
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data: such a slot fills the
// table for the slot of the same name without the ending, which then runs once for each row.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void startsInWordEntry();
    void guesses_data();
    void guesses();
    void wonRoundShowsWordThenResets();
    void lostRoundDrawsTheFigure();
    void secondRoundDrawsOnWindowColour();
    void emptyWordIsRefused_data();
    void emptyWordIsRefused();
    void focusAfterConfirmAndReset();
    void markupIsShownAsTyped();
    void foreignCharactersAreRefused();
    void longPastedWord();
    void heldKeyCostsOneTry();
    void repeatPairsAreNoRelease();
    void otherKeySettlesHeldRelease();
    void shiftWithLetterGuessesOnce();
    void keysWithoutCharacterChangeNothing();
    void keyClosingMessageIsNoGuess_data();
    void keyClosingMessageIsNoGuess();
    void keyAfterHeldWinningReleaseGoesNowhere();
    void focusReturnsAfterSwitchingWindows();
    void minimisingKeepsTheFocus();
};

void WindowTest::startsInWordEntry()
{
    WindowDriver game;
    QCOMPARE(game.window().windowTitle(), QStringLiteral("Hangman"));
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche: 11"));
    QCOMPARE(game.label("Lbsuchwort").text(), QStringLiteral("Suchwort"));
    QCOMPARE(game.okButton().text(), QStringLiteral("OK"));
    QVERIFY(game.box("MaskEdSuchwort").isVisible());
    QVERIFY(game.okButton().isVisible());
    QVERIFY(!game.box("Edeingabe").isVisible());
    QVERIFY(!game.label("LBEingabe").isVisible());
    QVERIFY(!game.label("LbWort").isVisible());
    // No surface exists until the first miss or the first reset needs one, so a test may
    // dereference surface() only after either.
    QVERIFY(game.surface() == nullptr);
    QCOMPARE(game.focused(), &game.box("MaskEdSuchwort"));

    game.type(QStringLiteral("ab"));
    // text() must give the real word while displayText() gives the mask, one x for each character
    // typed.
    QLineEdit& secret = game.box("MaskEdSuchwort");
    QCOMPARE(secret.text(), QStringLiteral("ab"));
    QCOMPARE(secret.displayText(), QStringLiteral("xx"));

    // The controls keep fixed places: a larger window must neither move nor stretch them.
    const QRect before = game.control<QWidget>("ImHangman").geometry();
    game.window().resize(900, 700);
    QCOMPARE(game.control<QWidget>("ImHangman").geometry(), before);
    QCOMPARE(secret.geometry(), QRect(24, 40, 185, 21));
}

// Each row plays one round with its guesses and gives the state after the last of them. In the
// pattern every character takes two places, a blank and then the character or an underscore.
void WindowTest::guesses_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("guesses"); // " " is Enter
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("tries");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("confirm shows the hidden word") << "anna" << QStringList{} << " _ _ _ _" << "Versuche: 11" << QStringList{};
    QTest::newRow("n reveals both") << "anna" << QStringList{"n"} << " _ N N _" << "Versuche: 11" << QStringList{};
    // A letter already revealed may be guessed again for nothing, while a repeated miss costs a
    // try each time, as the row with x twice shows.
    QTest::newRow("N again costs nothing") << "anna" << QStringList{"n", "N"} << " _ N N _" << "Versuche: 11" << QStringList{};
    QTest::newRow("x costs a try") << "anna" << QStringList{"x"} << " _ _ _ _" << "Versuche: 10" << QStringList{};
    QTest::newRow("x twice costs two") << "anna" << QStringList{"x", "x"} << " _ _ _ _" << "Versuche: 9" << QStringList{};
    QTest::newRow("Enter is a blank that misses") << "anna" << QStringList{" "} << " _ _ _ _" << "Versuche: 10" << QStringList{};
    // The three blanks in the middle are the separator before the revealed blank, that blank
    // itself, and the separator before the w.
    QTest::newRow("Enter reveals a blank") << "zwei worte" << QStringList{" "} << " _ _ _ _   _ _ _ _ _" << "Versuche: 11" << QStringList{};
    // ß is shown as it is, not as SS, and s does not reveal it.
    QTest::newRow("ß is a character of its own") << "Straße" << QStringList{"s", "ß"} << " S _ _ _ ß _" << "Versuche: 11" << QStringList{};
    // Ä misses and costs the one try, ä hits and is shown small. Case is levelled for letters such
    // as n and N, but not for these.
    QTest::newRow("ä and Ä differ") << "Bär" << QStringList{"Ä", "ä"} << " _ ä _" << "Versuche: 10" << QStringList{};
    QTest::newRow("euro sign") << "5€" << QStringList{"€"} << " _ €" << "Versuche: 11" << QStringList{};
    // After a reset the label reads "Versuche:11" without a blank, unlike "Versuche: 11" at the
    // start. The tests use this to tell whether a reset has taken place.
    QTest::newRow("won, then reset") << "anna" << QStringList{"n", "a"} << "" << "Versuche:11" << QStringList{kWon};
    QTest::newRow("one character won at once") << "q" << QStringList{"Q"} << "" << "Versuche:11" << QStringList{kWon};
    // Ten misses leave 11 - 10 = 1 try and the round goes on; the next row adds l, which brings
    // the count to 0 and loses.
    QTest::newRow("tenth miss goes on") << "anna" << QStringList{"b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}
                                        << " _ _ _ _" << "Versuche: 1" << QStringList{};
    QTest::newRow("eleventh miss loses") << "anna" << QStringList{"b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}
                                         << "" << "Versuche:11" << QStringList{kLost + "ANNA"};
}

void WindowTest::guesses()
{
    QFETCH(QString, word);
    QFETCH(QStringList, guesses);
    QFETCH(QString, pattern);
    QFETCH(QString, tries);
    QFETCH(QStringList, messages);

    WindowDriver game;
    game.startRound(word);
    // Confirming the word hides the box that had the focus and leaves no control with it, so
    // without this Tab the guesses would go nowhere.
    game.key(Qt::Key_Tab);
    QCOMPARE(game.focused(), &game.box("Edeingabe"));
    for (const QString& guess : guesses) {
        game.guess(guess);
        // The box must be empty after every guess, the one that ends the round included, or the
        // old character would still be there for the next one.
        QCOMPARE(game.box("Edeingabe").text(), QString());
    }
    QCOMPARE(game.label("LbWort").text(), pattern);
    QCOMPARE(game.label("Lbversuche").text(), tries);
    QCOMPARE(game.messages, messages);
    // A row that expects a message has ended its round, and the reset has swapped the controls
    // back to word entry. The pattern label stays visible in both states, merely without text
    // after the reset.
    const bool guessing = messages.isEmpty();
    QCOMPARE(game.box("Edeingabe").isVisible(), guessing);
    QCOMPARE(game.label("LBEingabe").isVisible(), guessing);
    QCOMPARE(game.box("MaskEdSuchwort").isVisible(), !guessing);
    QCOMPARE(game.okButton().isVisible(), !guessing);
    QVERIFY(game.label("LbWort").isVisible());
}

void WindowTest::wonRoundShowsWordThenResets()
{
    WindowDriver game;
    QStringList shown;
    // The driver calls this once for each box, while the box is open, which is the only time the
    // finished word can be seen: the reset that follows empties the label. It has to be set before
    // the guess that ends the round.
    game.whileMessageShown = [&](const QString&) {
        shown << game.label("LbWort").text() << game.label("Lbversuche").text();
    };
    game.startRound(QStringLiteral("anna"));
    game.key(Qt::Key_Tab);
    game.guess(QStringLiteral("x"));
    game.guess(QStringLiteral("n"));
    game.guess(QStringLiteral("a"));
    QCOMPARE(game.messages, QStringList{kWon});
    // One pair of entries means that one box was shown. The tries are 10 from the miss with x; the
    // reset has not yet touched them.
    QCOMPARE(shown, (QStringList{" A N N A", "Versuche: 10"}));
    QCOMPARE(game.box("MaskEdSuchwort").text(), QString());
    QCOMPARE(game.label("LbWort").text(), QString());
    QVERIFY(game.surface());
    // The miss with x had created a white surface, so this also shows that the reset repaints it
    // in the window's colour.
    QVERIFY(isPlain(*game.surface(), windowColour(game.window())));
}

void WindowTest::lostRoundDrawsTheFigure()
{
    WindowDriver game;
    game.startRound(QStringLiteral("anna"));
    game.key(Qt::Key_Tab);
    const QColor black(Qt::black);
    const QColor white(Qt::white);

    // The first miss draws the ground, below the surface: only the white surface appears.
    game.guess(QStringLiteral("b"));
    QVERIFY(game.surface());
    // Checked before isPlain(), which an empty image would pass. With a height of 249 the rows end
    // at y 248, so nothing drawn at y 300 can be seen.
    QCOMPARE(game.surface()->size(), QSize(265, 249));
    QVERIFY(isPlain(*game.surface(), white));

    // One pixel inside each stroke, and the tries left once it is drawn.
    struct Probe { QString guess; QPoint inside; QString tries; };
    // The order is that in which the strokes appear, one for each miss. b has already cost a try,
    // so c leaves 11 - 2 = 9. None of the letters is in the word.
    const QList<Probe> probes = {
        {"c", {60, 150}, "Versuche: 9"},    // post
        {"d", {100, 50}, "Versuche: 8"},    // beam
        {"e", {85, 75}, "Versuche: 7"},     // brace
        {"f", {150, 65}, "Versuche: 6"},    // rope
        {"g", {140, 90}, "Versuche: 5"},    // head, its left edge
        {"h", {150, 140}, "Versuche: 4"},   // body
        {"i", {135, 110}, "Versuche: 3"},   // left arm
        {"j", {165, 110}, "Versuche: 2"},   // right arm
        {"k", {135, 185}, "Versuche: 1"},   // left leg
    };
    for (const Probe& probe : probes) {
        // White before the guess and black after it shows that this very stroke painted the pixel,
        // not an earlier one.
        QCOMPARE(pixel(*game.surface(), probe.inside.x(), probe.inside.y()), white);
        game.guess(probe.guess);
        QCOMPARE(pixel(*game.surface(), probe.inside.x(), probe.inside.y()), black);
        QCOMPARE(game.label("Lbversuche").text(), probe.tries);
    }
    QCOMPARE(pixel(*game.surface(), 150, 90), white); // the head is filled with the brush

    QImage atLoss;
    QString triesAtLoss;
    game.whileMessageShown = [&](const QString&) {
        // A copy of the image is kept, because the reset after the box closes paints over the
        // surface.
        atLoss = *game.surface();
        triesAtLoss = game.label("Lbversuche").text();
    };
    game.guess(QStringLiteral("l"));
    QCOMPARE(game.messages, QStringList{kLost + "ANNA"});
    // The last miss is counted and shown before the box opens; the label returns to 11 only with
    // the reset.
    QCOMPARE(triesAtLoss, QStringLiteral("Versuche: 0"));
    QCOMPARE(pixel(atLoss, 165, 185), black); // right leg
    QCOMPARE(pixel(atLoss, 180, 200), white); // a line leaves out its end point
    // The left arm's probe, (135, 110), lies halfway between this point and (150, 120): the one
    // end stays white, the other is black.
    QCOMPARE(pixel(atLoss, 120, 100), white);
    QCOMPARE(pixel(atLoss, 150, 120), black);
    // After the reset the whole surface has the window's colour.
    QVERIFY(isPlain(*game.surface(), windowColour(game.window())));
}

// The first round's surface is white, but a reset leaves it in the window's colour, and the next
// round draws on that without whitening it again.
void WindowTest::secondRoundDrawsOnWindowColour()
{
    WindowDriver game;
    game.startRound(QStringLiteral("a"));
    game.key(Qt::Key_Tab);
    game.guess(QStringLiteral("a"));
    QCOMPARE(game.messages, QStringList{kWon});
    // A round won without a miss still clears, which creates the surface.
    const QColor background = windowColour(game.window());
    QVERIFY(game.surface());
    QVERIFY(isPlain(*game.surface(), background));

    // After the reset no control has the focus, so the word box must get it before startRound()
    // types into it.
    game.key(Qt::Key_Tab);
    QCOMPARE(game.focused(), &game.box("MaskEdSuchwort"));
    game.startRound(QStringLiteral("b"));
    QCOMPARE(game.label("LbWort").text(), QStringLiteral(" _"));
    // Starting a round does not rewrite the label, so it still has the reset's form without a
    // blank. The first miss brings the form with the blank back.
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche:11"));
    game.key(Qt::Key_Tab);
    // Six misses draw the ground, post, beam, brace, rope and head, so the round stops with the
    // head as its latest stroke, at 11 - 6 = 5 tries.
    for (const char* miss : {"c", "d", "e", "f", "g", "h"})
        game.guess(QString::fromLatin1(miss));
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche: 5"));
    const QImage& surface = *game.surface();
    QCOMPARE(pixel(surface, 60, 150), QColor(Qt::black));
    QCOMPARE(pixel(surface, 150, 90), background); // head filled with the window colour
    QCOMPARE(pixel(surface, 10, 10), background);
}

// Both ways of confirming an empty word have to be refused alike; they differ in the control that
// has the focus when the box opens.
void WindowTest::emptyWordIsRefused_data()
{
    QTest::addColumn<bool>("click");
    QTest::newRow("Enter in the box") << false;
    QTest::newRow("click on OK") << true;
}

void WindowTest::emptyWordIsRefused()
{
    QFETCH(bool, click);
    WindowDriver game;
    QWidget* focusBefore = &game.box("MaskEdSuchwort");
    if (click) {
        game.click(game.okButton());
        focusBefore = &game.okButton(); // the click gave the button the focus
    } else {
        game.key(Qt::Key_Return);
    }
    QCOMPARE(game.messages, QStringList{kEmpty});
    QVERIFY(game.box("MaskEdSuchwort").isVisible());
    QVERIFY(!game.box("Edeingabe").isVisible());
    // The form with the blank shows that refusing neither cost a try nor ran a reset.
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche: 11"));
    // The focus comes back with the window's activation after the box has closed, so the
    // comparison is retried until it holds.
    QTRY_COMPARE(game.focused(), focusBefore);
    if (click) {
        // Enter on the focused OK button clicks it.
        game.key(Qt::Key_Return);
        // The second refusal opens a box of its own, so the same text is recorded twice.
        QCOMPARE(game.messages, (QStringList{kEmpty, kEmpty}));
    }

    // The player can type a word and go on.
    QTest::mouseClick(&game.box("MaskEdSuchwort"), Qt::LeftButton);
    QCOMPARE(game.focused(), &game.box("MaskEdSuchwort"));
    game.startRound(QStringLiteral("ok"));
    QCOMPARE(game.label("LbWort").text(), QStringLiteral(" _ _"));
}

void WindowTest::focusAfterConfirmAndReset()
{
    WindowDriver game;
    game.startRound(QStringLiteral("ab"));
    // The box that had the focus is hidden: no control has it, typing goes nowhere.
    QCOMPARE(game.focused(), &game.window());
    // The word contains an a, so if the key did reach the guess box, the pattern below would show
    // A.
    game.type(QStringLiteral("a"));
    QCOMPARE(game.label("LbWort").text(), QStringLiteral(" _ _"));
    game.key(Qt::Key_Tab);
    QCOMPARE(game.focused(), &game.box("Edeingabe"));
    game.guess(QStringLiteral("a"));
    game.guess(QStringLiteral("b"));
    QCOMPARE(game.messages, QStringList{kWon});
    // After the reset, once the window is active again, still no control has it.
    QCOMPARE(game.focused(), &game.window());
    game.key(Qt::Key_Tab);
    QCOMPARE(game.focused(), &game.box("MaskEdSuchwort"));

    // Enter or Space on the focused OK button clicks it.
    game.type(QStringLiteral("c"));
    game.key(Qt::Key_Tab);
    QCOMPARE(game.focused(), &game.okButton());
    // Space is sent with its character: had the focus still been in the word box, it would have
    // been added to the word and the pattern would have two places, not one.
    game.key(Qt::Key_Space, QStringLiteral(" "));
    QCOMPARE(game.label("LbWort").text(), QStringLiteral(" _"));
}

void WindowTest::markupIsShownAsTyped()
{
    WindowDriver game;
    const QString word = QStringLiteral("<b>x</b>");
    game.startRound(word);
    game.key(Qt::Key_Tab);
    game.guess(QStringLiteral("<"));
    QLabel& pattern = game.label("LbWort");
    // The word has eight characters and < stands at the first and the fifth, so both places open
    // at once.
    QCOMPARE(pattern.text(), QStringLiteral(" < _ _ _ < _ _ _"));

    // Drawn exactly as a plain-text label draws the same characters.
    QLabel plain(&game.window());
    plain.setFont(pattern.font());
    plain.setTextFormat(Qt::PlainText);
    plain.setText(pattern.text());
    plain.adjustSize();
    QCOMPARE(pattern.size(), plain.size());
    QCOMPARE(pattern.grab().toImage(), plain.grab().toImage());

    QString boxFormatPlain;
    game.whileMessageShown = [&](const QString&) {
        // This is the name Qt gives the text label inside a QMessageBox. It is looked up while the
        // box is open, and a label that is not found counts as "not plain", so the test fails
        // instead of crashing.
        auto* text = QApplication::activeModalWidget()->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        boxFormatPlain = text && text->textFormat() == Qt::PlainText ? "plain" : "not plain";
    };
    // Eleven characters that the word does not contain, as many as there are tries, so the round
    // is lost and the message quotes the word.
    for (const char* miss : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "q"})
        game.guess(QString::fromLatin1(miss));
    QCOMPARE(game.messages, QStringList{kLost + "<B>X</B>"});
    QCOMPARE(boxFormatPlain, QStringLiteral("plain"));
}

void WindowTest::foreignCharactersAreRefused()
{
    WindowDriver game;
    QLineEdit& secret = game.box("MaskEdSuchwort");
    game.key(Qt::Key_Any, QStringLiteral("Ā"));
    // Sent as Key_Any because Qt would take Key_Tab as a move of the focus, and the character
    // would not be offered to the box at all.
    game.key(Qt::Key_Any, QStringLiteral("\t"));
    QCOMPARE(secret.text(), QString());

    // A paste holding one foreign character is refused whole; one without is taken.
    QApplication::clipboard()->setText(QStringLiteral("abc\u1E9E"));
    game.key(Qt::Key_V, {}, Qt::ControlModifier);
    QCOMPARE(secret.text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("ab\ncd"));
    game.key(Qt::Key_V, {}, Qt::ControlModifier);
    QCOMPARE(secret.text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("Œuvre €"));
    game.key(Qt::Key_V, {}, Qt::ControlModifier);
    // Œ and € are both above U+00FF, so what the box takes is not simply Latin-1.
    QCOMPARE(secret.text(), QStringLiteral("Œuvre €"));

    game.key(Qt::Key_Return);
    QCOMPARE(game.label("LbWort").text(), QStringLiteral(" _ _ _ _ _ _ _"));
    game.key(Qt::Key_Tab);
    game.key(Qt::Key_Any, QStringLiteral("ж"));
    // A refused character leaves the guess box empty, so its release is no guess and costs no try.
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche: 11"));
    game.guess(QStringLiteral("œ"));
    // œ does not reveal Œ: as with ä and Ä, the two cases count as different characters, and this
    // is a plain miss.
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche: 10"));
    game.guess(QStringLiteral("€"));
    QCOMPARE(game.label("LbWort").text(), QStringLiteral(" _ _ _ _ _ _ €"));
}

void WindowTest::longPastedWord()
{
    WindowDriver game;
    // 100,000 characters are well over QLineEdit's default limit of 32,767, so a box left at that
    // default would cut the word. It is pasted because typing would wait after every key.
    const QString word = QString(50'000, QLatin1Char('a')) + QString(50'000, QLatin1Char('b'));
    QApplication::clipboard()->setText(word);
    game.key(Qt::Key_V, {}, Qt::ControlModifier);
    QCOMPARE(game.box("MaskEdSuchwort").text().size(), 100'000);
    game.key(Qt::Key_Return);
    QLabel& pattern = game.label("LbWort");
    // Two places for each character, so 100,000 characters make a pattern of 200,000.
    QCOMPARE(pattern.text().size(), 200'000);
    game.key(Qt::Key_Tab);
    game.guess(QStringLiteral("a"));
    QCOMPARE(pattern.text().count(QLatin1Char('A')), 50'000);
    // The label has to grow with its text and not keep the width of a short one.
    QVERIFY(pattern.width() > game.label("Lbversuche").width());
    game.guess(QStringLiteral("b"));
    QCOMPARE(game.messages, QStringList{kWon});
}

void WindowTest::heldKeyCostsOneTry()
{
    WindowDriver game;
    game.startRound(QStringLiteral("anna"));
    game.key(Qt::Key_Tab);
    // X11 sends marked release-and-press pairs while a key is held.
    game.press(Qt::Key_X, QStringLiteral("x"));
    // Ten repeats and the real release make eleven releases. If each counted as a guess, all
    // eleven tries would be gone and the round lost; only the unmarked release at the end may cost
    // one.
    for (int repeat = 0; repeat < 10; ++repeat) {
        game.release(Qt::Key_X, QStringLiteral("x"), Qt::NoModifier, true);
        game.press(Qt::Key_X, QStringLiteral("x"), Qt::NoModifier, true);
        // The repeated presses must not add a second x to the box.
        QCOMPARE(game.box("Edeingabe").text(), QStringLiteral("x"));
    }
    game.release(Qt::Key_X, QStringLiteral("x"));
    game.settle();
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche: 10"));
    QCOMPARE(game.box("Edeingabe").text(), QString());
}

void WindowTest::repeatPairsAreNoRelease()
{
    WindowDriver game;
    game.startRound(QStringLiteral("anna"));
    game.key(Qt::Key_Tab);
    QLineEdit& guessBox = game.box("Edeingabe");
    // The events are built here and sent straight to the box because the test has to choose their
    // timestamps, which the driver's press() and release() do not offer.
    auto send = [&](QEvent::Type type, ulong timestamp, bool autoRepeat = false) {
        QKeyEvent event(type, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), autoRepeat);
        event.setTimestamp(timestamp);
        QApplication::sendEvent(&guessBox, &event);
    };
    send(QEvent::KeyPress, 1000);
    // The pair whose release Qt failed to mark: same key, same timestamp.
    send(QEvent::KeyRelease, 1500);
    // An unmarked release is held back at first. A press of the same key with the same timestamp
    // shows that the key is still down, and the release is dropped: the count stays at 11.
    send(QEvent::KeyPress, 1500);
    game.settle();
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche: 11"));
    // Marked pairs whose press comes later than their release, as other window systems send them.
    send(QEvent::KeyRelease, 1540, true);
    // Here the timestamps differ by 1, so the mark alone must be enough to tell a repeat.
    send(QEvent::KeyPress, 1541, true);
    game.settle();
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche: 11"));
    // Unmarked and followed by no press, this is the real release. It counts once the waiting time
    // is over, which settle() sits out.
    send(QEvent::KeyRelease, 1600);
    game.settle();
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche: 10"));
}

void WindowTest::otherKeySettlesHeldRelease()
{
    WindowDriver game;
    game.startRound(QStringLiteral("anna"));
    game.key(Qt::Key_Tab);
    // Two quick strokes: the release of n is settled by the press of x, at once, with the
    // character the box held at n's release.
    game.press(Qt::Key_N, QStringLiteral("n"));
    game.release(Qt::Key_N, QStringLiteral("n"));
    // There is no settle() before this press, so the release of n is still held back. The pattern
    // is compared right after it, which shows that the press itself settles the guess and not the
    // timer.
    game.press(Qt::Key_X, QStringLiteral("x"));
    QCOMPARE(game.label("LbWort").text(), QStringLiteral(" _ N N _"));
    game.release(Qt::Key_X, QStringLiteral("x"));
    game.settle();
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche: 10"));
}

void WindowTest::shiftWithLetterGuessesOnce()
{
    WindowDriver game;
    game.startRound(QStringLiteral("anna"));
    game.key(Qt::Key_Tab);
    game.press(Qt::Key_Shift, {}, Qt::ShiftModifier);
    game.press(Qt::Key_N, QStringLiteral("N"), Qt::ShiftModifier);
    game.release(Qt::Key_N, QStringLiteral("N"), Qt::ShiftModifier);
    // The guess is finished and the box emptied before Shift is let go, so the release of Shift
    // has nothing to guess.
    game.settle();
    game.release(Qt::Key_Shift);
    game.settle();
    QCOMPARE(game.label("LbWort").text(), QStringLiteral(" _ N N _"));
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche: 11"));

    // Shift let go first: its release guesses the letter, the letter's release finds the box empty.
    game.press(Qt::Key_Shift, {}, Qt::ShiftModifier);
    // Z is not in the word, so a second guess would show: two misses would leave 9 tries and not
    // 10.
    game.press(Qt::Key_Z, QStringLiteral("Z"), Qt::ShiftModifier);
    game.release(Qt::Key_Shift);
    game.release(Qt::Key_Z, QStringLiteral("z"));
    game.settle();
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche: 10"));
}

void WindowTest::keysWithoutCharacterChangeNothing()
{
    WindowDriver game;
    game.startRound(QStringLiteral("anna"));
    game.key(Qt::Key_Tab);
    // The release of any key can submit what the box holds, so these keys must find it empty and
    // be ignored. Enter is the exception and counts as a blank.
    for (const Qt::Key key : {Qt::Key_Shift, Qt::Key_Left, Qt::Key_Backspace, Qt::Key_Escape, Qt::Key_F5}) {
        game.key(key);
        QCOMPARE(game.box("Edeingabe").text(), QString());
    }
    QCOMPARE(game.label("LbWort").text(), QStringLiteral(" _ _ _ _"));
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche: 11"));
    QVERIFY(game.messages.isEmpty());
}

void WindowTest::keyClosingMessageIsNoGuess_data()
{
    QTest::addColumn<QStringList>("guesses");
    QTest::addColumn<QString>("message");
    QTest::newRow("won") << QStringList{"a"} << kWon;
    // Eleven misses for the word "a", so the box closes after a loss; the row above closes it
    // after a win.
    QTest::newRow("lost") << QStringList{"b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"} << kLost + "A";
}

// Found by the monkey test: the release of the Enter that closed the box reached the guess box
// before the handler had gone on, and was taken as a guess after the reset.
void WindowTest::keyClosingMessageIsNoGuess()
{
    QFETCH(QStringList, guesses);
    QFETCH(QString, message);

    WindowDriver game;
    // Replaces the driver's mouse click. The press of Enter goes to the box and closes it, and the
    // release goes to the game window at once, before the code that opened the box has gone on.
    game.closeBox = [&](QMessageBox& box) {
        QTest::simulateEvent(box.windowHandle(), true, Qt::Key_Return, {}, QStringLiteral("\r"), false);
        QTest::simulateEvent(game.window().windowHandle(), false, Qt::Key_Return, {}, QStringLiteral("\r"), false);
    };
    game.startRound(QStringLiteral("a"));
    game.key(Qt::Key_Tab);
    for (const QString& guess : guesses)
        game.guess(guess);
    game.settle();
    QCOMPARE(game.messages, QStringList{message});
    // Enter counts as a blank, which is not in the word. Had its release been taken as a guess,
    // the label would read "Versuche: 10".
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche:11"));
    QVERIFY(game.box("MaskEdSuchwort").isVisible());
    QVERIFY(isPlain(*game.surface(), windowColour(game.window())));
}

// The press of the next key settles a held-back release at once; when that release wins the
// round, the box the key was meant for is gone, and the key must not wait in it for the next round.
void WindowTest::keyAfterHeldWinningReleaseGoesNowhere()
{
    WindowDriver game;
    game.startRound(QStringLiteral("a"));
    game.key(Qt::Key_Tab);
    game.press(Qt::Key_A, QStringLiteral("a"));
    game.release(Qt::Key_A, QStringLiteral("a"));
    // No settle() comes between these calls: the release of a must still be held back when b is
    // pressed, so that the press of b is what wins the round.
    game.press(Qt::Key_B, QStringLiteral("b"));
    game.release(Qt::Key_B, QStringLiteral("b"));
    game.settle();
    QCOMPARE(game.messages, QStringList{kWon});
    game.key(Qt::Key_Tab);
    // The new word has no b, so a b left over from the last round would show up in the box or cost
    // a try.
    game.startRound(QStringLiteral("cd"));
    game.key(Qt::Key_Tab);
    QCOMPARE(game.focused(), &game.box("Edeingabe"));
    QCOMPARE(game.box("Edeingabe").text(), QString());
    QCOMPARE(game.label("Lbversuche").text(), QStringLiteral("Versuche:11"));
}

void WindowTest::focusReturnsAfterSwitchingWindows()
{
    WindowDriver game;
    QWidget other;
    // Waits until the other window really is active, as otherwise nothing would be switched.
    // settle() then waits for the game window to be active again. A failing QVERIFY leaves only
    // this lambda, not the test, but the failure is still recorded.
    auto switchAwayAndBack = [&] {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        game.window().activateWindow();
        game.settle();
    };
    // The control that had the focus gets it back.
    game.type(QStringLiteral("ab"));
    switchAwayAndBack();
    QCOMPARE(game.focused(), &game.box("MaskEdSuchwort"));
    // When none had it, the first visible control in tab order gets it.
    game.key(Qt::Key_Return);
    QCOMPARE(game.focused(), &game.window());
    switchAwayAndBack();
    QCOMPARE(game.focused(), &game.box("Edeingabe"));
}

void WindowTest::minimisingKeepsTheFocus()
{
    WindowDriver game;
    game.startRound(QStringLiteral("ab"));
    game.key(Qt::Key_Tab);
    QCOMPARE(game.focused(), &game.box("Edeingabe"));
    game.window().showMinimized();
    // The window system may report the new state later, so the check is retried before the window
    // is restored.
    QTRY_VERIFY(game.window().isMinimized());
    game.window().showNormal();
    // The window is activated explicitly because settle() waits for it to be active and fails if
    // it is not.
    game.window().activateWindow();
    game.settle();
    QCOMPARE(game.focused(), &game.box("Edeingabe"));
    // A real guess shows that keys reach the box again, not only that it is named as the focus.
    game.guess(QStringLiteral("a"));
    QCOMPARE(game.label("LbWort").text(), QStringLiteral(" A _"));
}

// The test class is declared in a .cpp file, so its moc output has to be included after it;
// without that the program would not link.
QTEST_MAIN(WindowTest)
#include "test_window.moc"
