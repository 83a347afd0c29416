/*
 * Checks what a screen reader gets from the game: the spoken pattern and tries, the guess box's
 * description, the names of window and picture, and which text events go on, and in what form. A
 * recording handler, installed before any window is made, writes into one list shared by the
 * tests. Text events are built by hand, given to the handler on top, and then looked up in that
 * list. Order matters: the list must still be empty when the test without a screen reader runs,
 * and it is cleared before each event handed over.
 */
#include "screenreaderbridge.h"
#include "spokenstate.h"
#include "windowdriver.h"

#include <QAccessible>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// What reached the screen reader's side: each event's type, the object's name and the text it
// carried.
struct Heard {
    QAccessible::Event type;
    // Compared by address and not followed, so an entry may outlive its object.
    QObject* object;
    QString text;
    // Stays -1 unless the event is a text insertion, as does cursor.
    int position = -1;
    int cursor = -1;
};

// An update handler is a bare function pointer and cannot carry a list along, so record and the
// tests meet here. Entries stay from one test to the next until a test clears them.
std::vector<Heard>& heard()
{
    static std::vector<Heard> events;
    return events;
}

// Stands for the platform's bridge: the masking handler hands everything on to the handler
// installed before it.
void record(QAccessibleEvent* event)
{
    QString text;
    int position = -1;
    int cursor = -1;
    // The event's type tells its class, which is what makes the casts below valid.
    switch (event->type()) {
    case QAccessible::TextInserted:
        text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        position = static_cast<QAccessibleTextInsertEvent*>(event)->changePosition();
        // An insertion is also a cursor event, and its caret can stand elsewhere than the place of
        // the change, so both are kept.
        cursor = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        break;
    case QAccessible::TextRemoved:
        text = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
        break;
    case QAccessible::TextUpdated: {
        const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        // Removed text first: "dfq" replaced by "p" is recorded as "xxx|x" once masked.
        text = update->textRemoved() + u'|' + update->textInserted();
        break;
    }
    default:
        // An object without an interface leaves the text empty.
        if (QAccessibleInterface* target = event->accessibleInterface())
            text = target->text(QAccessible::Name) + u'|' + target->text(QAccessible::Description);
        break;
    }
    // The event belongs to the caller, so its contents are copied out here.
    heard().push_back({event->type(), event->object(), text, position, cursor});
}

// Looks at the direct children of the window and gives the first with the notification role, or
// null if there is none.
QAccessibleInterface* notificationOf(QWidget& window)
{
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
    for (int index = 0; index < top->childCount(); ++index) {
        if (top->child(index)->role() == QAccessible::Notification)
            return top->child(index);
    }
    return nullptr;
}

} // namespace

// Qt Test runs the slots in the order they are declared. nothingIsMadeWithoutScreenReader stands
// before the tests that switch accessibility on or feed the handler, because it expects an empty
// list.
class ScreenReaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void spokenState_data();
    void spokenState();
    void nothingIsMadeWithoutScreenReader();
    void descriptionFollowsEveryChange();
    void passwordTextIsMasked_data();
    void passwordTextIsMasked();
    void textIsToldForFocusedControlOnly();
    void cutTakesNothingFromSecretBox();
    void windowIsFrameNamedByTitle();
};

void ScreenReaderTest::initTestCase()
{
    // Comes before the first WindowDriver, so that the masking handler finds record as the one
    // before it. The other way round, record would lie on top and the check for masking != record
    // would fail.
    QAccessible::installUpdateHandler(record);
}

void ScreenReaderTest::spokenState_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("tries");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("round start") << " _ _ _ _" << "Versuche: 11" << "Strich Strich Strich Strich, Versuche 11";
    QTest::newRow("hit") << " _ A Z Z" << "Versuche: 10" << "Strich A Z Z, Versuche 10";
    QTest::newRow("won") << " J A Z Z" << "Versuche: 10" << "J A Z Z, Versuche 10";
    QTest::newRow("lost") << " _ _" << "Versuche: 0" << "Strich Strich, Versuche 0";
    // With no pattern the comma goes too, and the missing blank after the colon makes no
    // difference.
    QTest::newRow("reset: no pattern") << "" << "Versuche:11" << "Versuche 11";
    // A guessed blank is shown as a blank after its separating blank, which gives three in a row
    // between A and B; none of them is spoken.
    QTest::newRow("revealed blank") << " A   B _" << "Versuche: 9" << "A B Strich, Versuche 9";
    QTest::newRow("other characters") << " Ä _ € ß" << "Versuche:11" << "Ä Strich € ß, Versuche 11";
}

void ScreenReaderTest::spokenState()
{
    QFETCH(QString, pattern);
    QFETCH(QString, tries);
    QFETCH(QString, spoken);
    QCOMPARE(QString::fromStdU16String(hangman::spokenState(pattern.toStdU16String(), tries.toStdU16String())), spoken);
}

void ScreenReaderTest::nothingIsMadeWithoutScreenReader()
{
    // With a screen reader already active the test would prove nothing.
    QVERIFY(!QAccessible::isActive());
    WindowDriver game;
    // Counted once the window stands, so that anything made later, during the round, shows up as a
    // difference.
    const auto before = game.window().findChildren<QWidget*>().size();
    game.startRound(QStringLiteral("jazz"));
    game.key(Qt::Key_Tab);
    game.guess(QStringLiteral("a"));
    game.settle();
    QCOMPARE(game.label("LbWort").text(), QStringLiteral(" _ A _ _"));
    QCOMPARE(game.window().findChildren<QWidget*>().size(), before);
    QVERIFY(heard().empty());
    QVERIFY(!notificationOf(game.window()));
}

void ScreenReaderTest::descriptionFollowsEveryChange()
{
    WindowDriver game;
    // What the platform does when a screen reader comes; offscreen it tells the observers only.
    QAccessible::setActive(true);
    // Declared after the driver, so accessibility goes off before the window is destroyed, also
    // when a failed comparison leaves the function early.
    const auto off = qScopeGuard([] { QAccessible::setActive(false); });
    QLineEdit& guessBox = game.box("Edeingabe");
    // The steps build on each other in one round on "jazz": a hit keeps the tries at 11, the miss
    // q takes them to 10, and z reveals two places at once.
    const struct {
        std::function<void()> step;
        QString state;
    } steps[] = {
        {[&] { game.startRound(QStringLiteral("jazz")); game.key(Qt::Key_Tab); }, "Strich Strich Strich Strich, Versuche 11"},
        {[&] { game.guess(QStringLiteral("a")); }, "Strich A Strich Strich, Versuche 11"},
        {[&] { game.guess(QStringLiteral("q")); }, "Strich A Strich Strich, Versuche 10"},
        {[&] { game.guess(QStringLiteral("z")); }, "Strich A Z Z, Versuche 10"},
        {[&] { game.guess(QStringLiteral("j")); }, "Versuche 11"}, // won, then the reset
    };
    for (const auto& step : steps) {
        step.step();
        game.settle();
        // Read from the guess box even after the last step, when the box is hidden.
        QCOMPARE(guessBox.accessibleDescription(), step.state);
    }
    // Tells the reset after a win from a round that has just begun, as both have 11 tries.
    QCOMPARE(game.messages, QStringList{QStringLiteral("Gewonnen! Glückwunsch.")});
}

void ScreenReaderTest::passwordTextIsMasked_data()
{
    // An empty column chooses the kind of event: without removed text it is an insertion, without
    // inserted text a removal, and with both an update.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("expected"); // inserted|removed as passed on
    QTest::newRow("typed") << "MaskEdSuchwort" << "z" << "" << "x|";
    QTest::newRow("pasted") << "MaskEdSuchwort" << "jazz" << "" << "xxxx|";
    QTest::newRow("deleted") << "MaskEdSuchwort" << "" << "zy" << "|xx";
    QTest::newRow("replaced") << "MaskEdSuchwort" << "p" << "dfq" << "x|xxx";
    QTest::newRow("German characters") << "MaskEdSuchwort" << "äß€" << "" << "xxx|";
    QTest::newRow("guess box as it is") << "Edeingabe" << "a" << "b" << "a|b";
}

void ScreenReaderTest::passwordTextIsMasked()
{
    QFETCH(QString, box);
    QFETCH(QString, inserted);
    QFETCH(QString, removed);
    QFETCH(QString, expected);
    WindowDriver game;
    QLineEdit& control = game.box(qPrintable(box));
    // The secret-word box has the focus from the start. The guess box gets it once a word is
    // confirmed and Tab is pressed.
    if (&control == &game.box("Edeingabe")) {
        game.type(QStringLiteral("ab"));
        game.key(Qt::Key_Return);
        game.key(Qt::Key_Tab);
    }
    QCOMPARE(game.focused(), &control); // text events are told for the focused box only
    // The handler as installed; Qt calls it only while a screen reader runs, which the
    // offscreen platform never has, so the events Qt makes are handed to it here.
    const QAccessible::UpdateHandler masking = QAccessible::installUpdateHandler(nullptr);
    // Installing returns the handler it replaces, so null goes in for a moment to get at it, and
    // then it is put back.
    QAccessible::installUpdateHandler(masking);
    // If record itself were on top, the row for the guess box would pass with no masking handler
    // involved.
    QVERIFY(masking != record);

    // The text of the one event passed on, which must be of the same kind and object.
    const auto passOn = [&](QAccessibleEvent& event) {
        heard().clear();
        masking(&event);
        // On a mismatch the returned sentence cannot equal the expected text, so the caller's
        // comparison fails and prints it.
        if (heard().size() != 1 || heard().front().type != event.type() || heard().front().object != &control)
            return QStringLiteral("%1 events passed on, not one like it").arg(heard().size());
        return heard().front().text;
    };
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(&control, 1, inserted);
        QCOMPARE(passOn(event) + u'|', expected);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(&control, 1, removed);
        QCOMPARE(u'|' + passOn(event), expected);
    } else {
        QAccessibleTextUpdateEvent event(&control, 1, removed, inserted);
        // The recorder puts removed text first and the column puts it last, so the parts are
        // swapped: "xxx|x" becomes "x|xxx".
        const QStringList parts = passOn(event).split(u'|');
        QCOMPARE(parts.value(1) + u'|' + parts.value(0), expected);
    }
    // Position and caret as Qt gave them.
    QAccessibleTextInsertEvent moved(&control, 3, QStringLiteral("q"));
    // Qt puts the caret of an insertion behind the new text, here at 3 + 1 = 4. Another value
    // shows that the caret is passed on and not worked out again.
    moved.setCursorPosition(2);
    heard().clear();
    masking(&moved);
    QCOMPARE(heard().size(), size_t(1));
    QCOMPARE(heard().front().position, 3);
    QCOMPARE(heard().front().cursor, 2);
}

void ScreenReaderTest::textIsToldForFocusedControlOnly()
{
    WindowDriver game;
    QLineEdit& secret = game.box("MaskEdSuchwort");
    game.type(QStringLiteral("jazz"));
    game.key(Qt::Key_Return);
    game.key(Qt::Key_Tab);
    QLineEdit& guess = game.box("Edeingabe");
    QCOMPARE(game.focused(), &guess);
    const QAccessible::UpdateHandler bridge = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(bridge);

    // Whether an event of `box` goes on, and as what kind.
    const auto told = [&](QAccessibleEvent&& event) {
        heard().clear();
        bridge(&event);
        // A dropped event leaves the list empty and gives false, and so does one passed on as
        // another kind.
        return heard().size() == 1 && heard().front().type == event.type() && heard().front().object == event.object();
    };
    // The guess box has the focus: its events are told. The hidden secret-word box, emptied as
    // at the reset, moves its caret and loses its text too: that is not told.
    QVERIFY(told(QAccessibleTextCursorEvent(&guess, 0)));
    QVERIFY(told(QAccessibleTextRemoveEvent(&guess, 0, QStringLiteral("a"))));
    QVERIFY(!told(QAccessibleTextCursorEvent(&secret, 0)));
    QVERIFY(!told(QAccessibleTextRemoveEvent(&secret, 0, QStringLiteral("jazz"))));
    QVERIFY(!told(QAccessibleTextSelectionEvent(&secret, 0, 0)));
    // Other events of a control without the focus still go on.
    QVERIFY(told(QAccessibleEvent(&secret, QAccessible::NameChanged)));
}

void ScreenReaderTest::cutTakesNothingFromSecretBox()
{
    WindowDriver game;
    QLineEdit& secret = game.box("MaskEdSuchwort");
    game.type(QStringLiteral("jazz"));
    game.key(Qt::Key_Left, {}, Qt::ShiftModifier);
    game.key(Qt::Key_Left, {}, Qt::ShiftModifier);
    // Without a selection the cut keys would have nothing to take, and the test would pass for the
    // wrong reason.
    QCOMPARE(secret.selectionLength(), 2);
    game.key(Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier);
    game.key(Qt::Key_Delete, {}, Qt::ShiftModifier); // the other cut key on this desktop
    QCOMPARE(secret.text(), QStringLiteral("jazz"));
    game.key(Qt::Key_Delete); // deleting is still possible
    // Both selected characters go with one Delete, so the cut keys have left the selection
    // standing as well.
    QCOMPARE(secret.text(), QStringLiteral("ja"));
}

void ScreenReaderTest::windowIsFrameNamedByTitle()
{
    WindowDriver game;
    // Qt keeps the interfaces it hands out, so they are not deleted here.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&game.window());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Hangman"));
    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(&game.image());
    QCOMPARE(image->text(QAccessible::Name), QStringLiteral("Galgen"));
}

QTEST_MAIN(ScreenReaderTest)
#include "test_screenreader.moc"
