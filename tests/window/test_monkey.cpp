// A long stream of random events from a seeded generator against the real window, checking
// after every event what must always hold. On a failure it prints the seed and the shortest
// stream it could find that still fails, so that it can be kept as a fixed case.

#include "windowdriver.h"

#include "figureimage.h"
#include "gallows.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTest>

#include <random>
#include <vector>

namespace {

// One step of a stream, holding every random choice it needs, so that a stream can be replayed or
// cut down without the generator. Which fields count depends on the kind; text is the key's
// character for strokes and the clipboard's content for a paste. The two close fields are set for
// every kind, since many events can bring up a message box.
struct Event {
    enum class Kind {
        Stroke,       // a key pressed and released, with its character
        Held,         // a key held down until the keyboard repeats it
        Quick,        // two strokes, the second before the first's release has settled
        UnmarkedPair, // held, with one repeat pair Qt failed to mark as such
        Paste,        // Ctrl+V with this text on the clipboard
        Click,        // a click on a control, if it is shown
    };
    Kind kind = Kind::Stroke;
    Qt::Key key = Qt::Key_unknown;
    QString text;
    Qt::KeyboardModifiers modifiers;
    Qt::Key secondKey = Qt::Key_unknown; // of a quick pair
    QString secondText;
    int repeats = 0;
    QString control;
    bool closeByEnter = false; // how a message box this event brings is closed
    int closeDelay = 0;        // and after how many looks at it

    QString describe() const
    {
        // Indexed by the kind's number, so the order here must follow the enum.
        static const char* names[] = {"stroke", "held", "quick", "unmarked-pair", "paste", "click"};
        QString shown = text.size() > 24 ? text.left(24) + QString("...(%1 chars)").arg(text.size()) : text;
        return QString("%1 key=0x%2 text=\"%3\" mods=0x%4 repeats=%5 control=%6 close=%7/%8")
            .arg(names[int(kind)])
            .arg(int(key), 0, 16)
            .arg(shown.toHtmlEscaped())
            .arg(int(modifiers), 0, 16)
            .arg(repeats)
            .arg(control)
            .arg(closeByEnter ? "enter" : "click")
            .arg(closeDelay);
    }
};

using Events = std::vector<Event>;

// Turns a seed into an endless stream of events. Each choice draws from the same engine, so
// adding, removing or reordering a draw changes all events after it, and a seed noted earlier then
// stands for another stream. The standard leaves the distribution's algorithm open, so a seed need
// not give the same events with another standard library.
class Generator {
public:
    explicit Generator(quint32 seed) : random_(seed) {}

    Event next()
    {
        Event event;
        event.closeByEnter = chance(50);
        event.closeDelay = number(0, 3);
        // Of 100 rolls, 55 give a stroke, 5 a quick pair, 8 a held key, 5 an unmarked pair, 12 a
        // paste and 15 a click.
        const int roll = number(0, 99);
        if (roll < 55) {
            setKey(event);
        } else if (roll < 60) {
            event.kind = Event::Kind::Quick;
            // The second stroke is drawn into an event of its own, because setKey() writes to the
            // first stroke's fields. Only its key and text are kept, and play() sends it without
            // modifiers.
            Event second;
            setKey(second);
            event.secondKey = second.key;
            event.secondText = second.text;
            setKey(event);
        } else if (roll < 68) {
            event.kind = Event::Kind::Held;
            setKey(event);
            event.repeats = number(1, 8);
        } else if (roll < 73) {
            event.kind = Event::Kind::UnmarkedPair;
            setKey(event);
        } else if (roll < 85) {
            event.kind = Event::Kind::Paste;
            event.text = pasteText();
        } else {
            event.kind = Event::Kind::Click;
            static const char* controls[] = {"BTOk", "MaskEdSuchwort", "Edeingabe"};
            event.control = QString::fromLatin1(controls[number(0, 2)]);
        }
        return event;
    }

private:
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return number(0, 99) < percent; }

    // Fills in key, text and modifiers together, so that they fit each other: 45 in 100 are
    // letters, 10 are digits and the rest come from the table of special keys.
    void setKey(Event& event)
    {
        struct Key { Qt::Key key; const char16_t* text; Qt::KeyboardModifiers modifiers; };
        static const Key specials[] = {
            {Qt::Key_Adiaeresis, u"ä", {}}, {Qt::Key_Adiaeresis, u"Ä", Qt::ShiftModifier},
            {Qt::Key_Odiaeresis, u"ö", {}}, {Qt::Key_Udiaeresis, u"Ü", Qt::ShiftModifier},
            {Qt::Key_ssharp, u"ß", {}}, {Qt::Key_E, u"€", Qt::GroupSwitchModifier},
            {Qt::Key_Space, u" ", {}}, {Qt::Key_Return, u"\r", {}}, {Qt::Key_Enter, u"\r", Qt::KeypadModifier},
            {Qt::Key_Tab, u"\t", {}}, {Qt::Key_Backtab, u"", Qt::ShiftModifier}, {Qt::Key_Shift, u"", Qt::ShiftModifier},
            {Qt::Key_Backspace, u"\b", {}}, {Qt::Key_Left, u"", {}}, {Qt::Key_Right, u"", {}},
            {Qt::Key_Underscore, u"_", Qt::ShiftModifier}, {Qt::Key_Less, u"<", {}},
        };
        const int roll = number(0, 99);
        if (roll < 45) {
            // Few letters, so that words get guessed and rounds get won as well as lost.
            const char letter = "aenrstx"[number(0, 6)];
            const bool shifted = chance(25);
            // Qt's letter keys follow each other like the letters do, so 'n', 13 places after 'a',
            // gives Key_N. Taking 32 from a small ASCII letter gives its capital.
            event.key = Qt::Key(Qt::Key_A + (letter - 'a'));
            event.text = QString(QChar(shifted ? letter - 32 : letter));
            event.modifiers = shifted ? Qt::ShiftModifier : Qt::NoModifier;
        } else if (roll < 55) {
            const char digit = char('0' + number(0, 9));
            event.key = Qt::Key(Qt::Key_0 + (digit - '0'));
            event.text = QString(QChar(digit));
        } else {
            const Key& special = specials[number(0, int(std::size(specials)) - 1)];
            event.key = special.key;
            event.text = QString::fromUtf16(special.text);
            event.modifiers = special.modifiers;
        }
    }

    QString pasteText()
    {
        static const char16_t* fixed[] = {
            u"", u"<b>x</b>", u"<i>&amp;</i>", u"anna", u"zwei worte", u"Straße", u"5€", u"Œuvre",
            u"a\u0100b", u"\u1E9E", u"Жук", u"\U0001F600", u"tab\there", u"new\nline", u"\x01", u"\x7F", u"nbsp\u00A0",
        };
        const int roll = number(0, 99);
        if (roll < 85)
            return QString::fromUtf16(fixed[number(0, int(std::size(fixed)) - 1)]);
        // A long word, now and then.
        QString text;
        // Rolls 85 to 96 give 100 to 3000 characters, and the last three rolls 100,000, kept rare
        // because each such word makes the events after it slow to play and check.
        const int length = roll < 97 ? number(100, 3000) : 100'000;
        text.reserve(length);
        for (int i = 0; i < length; ++i)
            text.append(QChar(u"aenrstxä "[number(0, 8)]));
        return text;
    }

    std::mt19937 random_;
};

// Raises only a to z and leaves umlauts and sharp s as they are, so "Straße" becomes "STRAßE". The
// word read from the box goes through this before it is compared with the pattern or the lost
// message.
QString raised(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return result;
}

// What the window shows, read after each event.
struct Shown {
    bool guessing = false;
    QString word;    // raised, from the hidden secret-word box
    QString pattern;
    int versuche = 11;
    QString revealed; // the distinct characters revealed
};

// Plays one stream of events on a fresh window and reports the first broken rule.
class Monkey {
public:
    // Keeps a reference to the events, so the caller's stream must outlive this object.
    explicit Monkey(const Events& events) : events_(events) {}

    // The index of the first event after which a rule broke, and the rule; -1 if none did.
    std::pair<int, QString> run()
    {
        // The window lives only as long as this call, and game_ points to it for the helpers, so
        // it is reset before each return. Both callbacks must be in place before the first event,
        // because a message box can open while play() is still running.
        WindowDriver game;
        game_ = &game;
        game.closeBox = [this](QMessageBox& box) { closeBox(box); };
        game.whileMessageShown = [this](const QString& text) { checkMessage(text); };
        Shown before = read();
        for (std::size_t i = 0; i < events_.size(); ++i) {
            // Set before play(), since closeBox() reads from it how to close a box that this event
            // brings.
            current_ = &events_[i];
            messages_.clear();
            play(events_[i]);
            game.settle();
            const Shown after = read();
            // A problem noted while a message was open comes first, and check() is then skipped.
            // problems_ needs no clearing between events, because the run ends at the first one.
            QString broken = problems_.isEmpty() ? check(before, after) : problems_.join("; ");
            if (!broken.isEmpty()) {
                game_ = nullptr;
                return {int(i), broken};
            }
            before = after;
        }
        game_ = nullptr;
        return {-1, {}};
    }

private:
    void play(const Event& event)
    {
        WindowDriver& game = *game_;
        switch (event.kind) {
        case Event::Kind::Stroke:
            game.press(event.key, event.text, event.modifiers);
            game.release(event.key, event.text, event.modifiers);
            break;
        case Event::Kind::Quick:
            game.press(event.key, event.text, event.modifiers);
            game.release(event.key, event.text, event.modifiers);
            // There is no settle() between the first release and this press; run() settles only
            // after the whole event.
            game.press(event.secondKey, event.secondText);
            game.release(event.secondKey, event.secondText);
            break;
        case Event::Kind::Held:
            game.press(event.key, event.text, event.modifiers);
            for (int i = 0; i < event.repeats; ++i) {
                // Each repeat is a release and a press flagged as repeats, inside one plain press
                // and release: with repeats 3 the window gets three flagged pairs before the real
                // release.
                game.release(event.key, event.text, event.modifiers, true);
                game.press(event.key, event.text, event.modifiers, true);
            }
            game.release(event.key, event.text, event.modifiers);
            break;
        case Event::Kind::UnmarkedPair: {
            game.press(event.key, event.text, event.modifiers);
            // Looked up after the press, because a key such as Tab may just have moved the focus.
            QWidget* target = QApplication::focusWidget();
            if (!target)
                break;
            // Both halves of the pair carry the same timestamp, while neither is flagged as a
            // repeat. Counting up keeps the stamps of different pairs in a run apart.
            const ulong stamp = ++unmarkedStamp_;
            for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
                QKeyEvent key(type, event.key, event.modifiers, event.text);
                key.setTimestamp(stamp);
                QApplication::sendEvent(target, &key);
            }
            game.release(event.key, event.text, event.modifiers);
            break;
        }
        case Event::Kind::Paste:
            QApplication::clipboard()->setText(event.text);
            game.press(Qt::Key_Control, {}, Qt::ControlModifier);
            game.press(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
            game.release(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
            game.release(Qt::Key_Control);
            break;
        case Event::Kind::Click: {
            auto* control = game.window().findChild<QWidget*>(event.control);
            // A click on a hidden control does nothing, but the rules are still checked after the
            // event.
            if (control && control->isVisible())
                QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(control->width() / 2, control->height() / 2));
            break;
        }
        }
    }

    void closeBox(QMessageBox& box)
    {
        // Lets closeDelay calls pass before it acts: with a delay of 2 the first two calls return
        // and the third closes the box. The count then goes back to 0 for the next box.
        if (boxLooks_++ < current_->closeDelay)
            return;
        boxLooks_ = 0;
        if (current_->closeByEnter) {
            // The press goes to the box and closes it, so the release goes to the main window, as
            // it would when a real key comes up after the box has gone. The game must not take
            // that stray release for input of its own.
            QTest::simulateEvent(box.windowHandle(), true, Qt::Key_Return, {}, QStringLiteral("\r"), false);
            QTest::simulateEvent(game_->window().windowHandle(), false, Qt::Key_Return, {}, QStringLiteral("\r"), false);
        } else {
            QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
        }
    }

    Shown read() const
    {
        WindowDriver& game = *game_;
        Shown shown;
        shown.guessing = game.box("Edeingabe").isVisible();
        shown.word = raised(game.box("MaskEdSuchwort").text());
        shown.pattern = game.label("LbWort").text();
        const QString tries = game.label("Lbversuche").text();
        // The label has a blank before 11 at the start of a round and none after a reset, so both
        // forms are accepted. Other counts are read after the ten characters of "Versuche: ", and
        // a text without that prefix gives -1, which check() reports as out of range.
        if (tries == u"Versuche: 11" || tries == u"Versuche:11")
            shown.versuche = 11;
        else if (tries.startsWith(u"Versuche: "))
            shown.versuche = tries.mid(10).toInt();
        else
            shown.versuche = -1;
        // Positions stand at the odd indices, each after a blank: " A _ A" has A, _ and A at 1, 3
        // and 5, which gives "A" as revealed. An underscore always counts as hidden here, even if
        // the word itself contains one.
        for (qsizetype i = 1; i < shown.pattern.size(); i += 2)
            if (shown.pattern[i] != u'_' && !shown.revealed.contains(shown.pattern[i]))
                shown.revealed += shown.pattern[i];
        return shown;
    }

    // What a message box says must fit what the window shows behind it.
    void checkMessage(const QString& text)
    {
        // Kept for check(), which decides from the event's messages whether a round ended. This
        // runs while the box is still open, so the word and the pattern must not have been reset
        // yet.
        messages_ << text;
        const Shown now = read();
        if (text == u"Bitte geben sie ein Suchwort ein!") {
            if (now.guessing || !game_->box("MaskEdSuchwort").text().isEmpty())
                problems_ << "empty-word message with a word or in the guessing phase";
        } else if (text == u"Gewonnen! Glückwunsch.") {
            // A word with an underscore of its own still shows one when it is fully revealed, so
            // the rule is left out for such words.
            if (now.pattern.contains(u'_') && !now.word.contains(u'_'))
                problems_ << "won with positions still hidden: " + now.pattern.left(60);
        } else if (text.startsWith(u"Verloren! Das richtige wort war: ")) {
            if (game_->label("Lbversuche").text() != u"Versuche: 0")
                problems_ << "lost without the last try gone";
            // The fixed part of the message is 33 characters long and the word follows it, in the
            // raised form: "Zug" is named as "ZUG".
            if (text.mid(33) != now.word)
                problems_ << "lost message names another word";
        } else {
            problems_ << "unexpected message: " + text;
        }
    }

    QString check(const Shown& before, const Shown& after)
    {
        WindowDriver& game = *game_;
        QStringList broken;
        const bool entry = game.box("MaskEdSuchwort").isVisible() && game.okButton().isVisible()
            && !game.box("Edeingabe").isVisible() && !game.label("LBEingabe").isVisible();
        const bool guessing = !game.box("MaskEdSuchwort").isVisible() && !game.okButton().isVisible()
            && game.box("Edeingabe").isVisible() && game.label("LBEingabe").isVisible() && game.label("LbWort").isVisible();
        // The two conditions exclude each other, so they can be equal only when both are false,
        // which means that controls of the two phases are mixed.
        if (entry == guessing)
            broken << "not exactly one phase shown";
        if (!game.label("Lbsuchwort").isVisible() || !game.label("Lbversuche").isVisible() || !game.image().isVisible())
            broken << "a control of both phases is hidden";
        if (game.window().windowTitle() != u"Hangman")
            broken << "window title changed";
        if (game.box("MaskEdSuchwort").displayText() != QString(game.box("MaskEdSuchwort").text().size(), u'x'))
            broken << "secret-word box shows more than x";
        // Every key is released by the end of an event, and each release empties the guess box.
        if (!game.box("Edeingabe").text().isEmpty())
            broken << "the guess box holds \"" + game.box("Edeingabe").text() + "\" after the keys are up";
        if (after.versuche < 0 || after.versuche > 11)
            broken << "tries label reads " + game.label("Lbversuche").text();

        // Exactly one message, and not the one about an empty word, counts as the end of a round.
        const bool roundEnded = messages_.size() == 1 && messages_[0] != u"Bitte geben sie ein Suchwort ein!";
        if (after.guessing) {
            if (after.pattern.size() != 2 * after.word.size())
                broken << QString("pattern of %1 for a word of %2").arg(after.pattern.size()).arg(after.word.size());
            // Position i of the word stands at 2i + 1 in the pattern, after its blank. For "ANNA"
            // with only A revealed the pattern must be " A _ _ A", so a letter has to show at all
            // its places at once. Both lengths bound the loop, because a mismatch is only noted
            // above and does not stop the check.
            for (qsizetype i = 0; 2 * i + 1 < after.pattern.size() && i < after.word.size(); ++i) {
                const QChar shown = after.pattern[2 * i + 1];
                const bool revealed = after.revealed.contains(after.word[i]);
                if (after.pattern[2 * i] != u' ' || shown != (revealed ? after.word[i] : QChar(u'_'))) {
                    broken << QString("position %1 shows '%2'").arg(i).arg(shown);
                    break;
                }
            }
            if (after.versuche == 0)
                broken << "the round goes on with no tries left";
            if (!after.pattern.contains(u'_') && !after.word.isEmpty())
                broken << "the round goes on with every position revealed";
            // Short words are left out because they turn up in ordinary labels, as "e" does in
            // "Versuche". Words with blanks or underscores could match the pattern itself: "_ _"
            // is found in " _ _ _".
            if (after.word.size() >= 3 && !after.word.contains(u'_') && !after.word.contains(u' ')) {
                for (QLabel* label : game.window().findChildren<QLabel*>())
                    if (label->text().contains(after.word) || label->text().contains(game.box("MaskEdSuchwort").text()))
                        broken << "the secret word shows in " + label->objectName();
            }
            if (before.guessing) {
                // One guess at most per event, two for a quick pair.
                const int guesses = current_->kind == Event::Kind::Quick ? 2 : 1;
                // A guess either costs a try or reveals one new character, so the two together may
                // not exceed the number of guesses. A quick pair with one miss and one hit gives 1
                // + 1 = 2, while a held key may count only once, however often it repeats.
                const int spent = before.versuche - after.versuche;
                const auto found = after.revealed.size() - before.revealed.size();
                if (spent < 0 || spent > guesses || found > guesses || spent + found > guesses)
                    broken << QString("one event spent %1 tries and revealed %2").arg(spent).arg(after.revealed.size() - before.revealed.size());
                for (const QChar c : before.revealed)
                    if (!after.revealed.contains(c))
                        broken << "a revealed character was hidden again";
            } else if (after.versuche != 11 || after.pattern.contains(QRegularExpression("[^ _]"))) {
                broken << "a round started with something already revealed or spent";
            }
            if (!messages_.isEmpty())
                broken << "message shown but the round went on: " + messages_.join('|');
        } else {
            // Outside the guessing phase, a round must have ended in this event if one was running
            // before it, and no such message may appear if none was.
            if (before.guessing != roundEnded)
                broken << "left the guessing phase without a won or lost message, or the other way round";
            if (before.guessing) {
                // Counted before checkFigure() runs below, which needs to know whether the surface
                // has been cleared at least once.
                ++resets_;
                if (!after.pattern.isEmpty() || game.label("Lbversuche").text() != u"Versuche:11" || !after.word.isEmpty())
                    broken << "the reset left " + game.label("Lbversuche").text() + " / " + after.pattern.left(20);
            }
        }
        checkFigure(after, broken);
        return broken.join("; ");
    }

    // The surface holds exactly one stroke for each miss since it was last cleared.
    void checkFigure(const Shown& after, QStringList& broken)
    {
        const QImage* surface = game_->surface();
        // A round starts with 11 tries, so 8 left means 3 misses. In the entry phase the figure
        // must be empty.
        const int misses = after.guessing ? 11 - after.versuche : 0;
        if (!surface) {
            // The surface is made on first use, so having none is right only while nothing has
            // been drawn or cleared.
            if (misses > 0 || resets_ > 0)
                broken << "no drawing surface after a miss or a reset";
            return;
        }
        if (resets_ == 0 && misses == 0) {
            broken << "a surface before any miss or reset";
            return;
        }
        // The expected figure is drawn afresh with the same window and size, so that palette and
        // scale agree and the two images can be compared as a whole.
        FigureImage reference(&game_->window());
        reference.resize(game_->image().size());
        hangman::Canvas& canvas = reference.canvas();
        // Before the first reset the strokes lie on the new surface's own background; after one
        // they lie on what clearFigure() paints. The reference has to start the same way, or the
        // backgrounds would differ.
        if (resets_ > 0)
            hangman::clearFigure(canvas, reference.pixelSize().width(), reference.pixelSize().height());
        // Strokes are named by the tries left after the miss: 3 misses draw strokes 10, 9 and 8.
        for (int versuche = 10; versuche > 10 - misses; --versuche)
            hangman::drawStroke(canvas, versuche);
        if (*surface != *reference.surface())
            broken << QString("figure differs from %1 strokes on a %2 surface").arg(misses).arg(resets_ > 0 ? "cleared" : "white");
    }

    const Events& events_;
    WindowDriver* game_ = nullptr;
    const Event* current_ = nullptr;
    QStringList messages_;
    QStringList problems_;
    int resets_ = 0;
    int boxLooks_ = 0;
    ulong unmarkedStamp_ = 4'000'000'000UL;
};

// The shortest part of a failing stream that still fails: drops ever smaller chunks while the
// failure stays, within a time limit.
Events shrink(Events failing, qint64 milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // A stream of 250 is tried in chunks of 125, 62, 31, 15, 7, 3 and 1; halving 1 gives 0 and
    // ends the loop. The clock is read only between runs, so a run in progress can overstep the
    // limit.
    for (std::size_t chunk = failing.size() / 2; chunk >= 1 && clock.elapsed() < milliseconds; chunk /= 2) {
        for (std::size_t start = 0; start < failing.size() && clock.elapsed() < milliseconds;) {
            Events candidate = failing;
            candidate.erase(candidate.begin() + qsizetype(start), candidate.begin() + qsizetype(std::min(start + chunk, candidate.size())));
            const auto [at, why] = Monkey(candidate).run();
            // Any broken rule counts, so the shortest stream may fail for another reason than the
            // first one did.
            if (at >= 0) {
                // What follows the failing event is dropped too. start stays where it is, because
                // the events after the removed chunk have moved up into its place; it advances
                // only when the chunk turned out to be needed.
                candidate.resize(std::size_t(at) + 1);
                failing = std::move(candidate);
            } else {
                start += chunk;
            }
        }
    }
    return failing;
}

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void randomEventsKeepTheRules();
};

void MonkeyTest::randomEventsKeepTheRules()
{
    const quint32 seed = qEnvironmentVariableIsSet("HANGMAN_MONKEY_SEED")
        ? quint32(qEnvironmentVariableIntValue("HANGMAN_MONKEY_SEED"))
        : 20261216u;
    // The time is checked between streams, so one that has begun is played to its end.
    const qint64 budget = qEnvironmentVariableIsSet("HANGMAN_MONKEY_SECONDS")
        ? qEnvironmentVariableIntValue("HANGMAN_MONKEY_SECONDS") * 1000LL
        : 60'000;
    Generator generator(seed);
    QElapsedTimer clock;
    clock.start();
    int played = 0;
    int streams = 0;
    while (clock.elapsed() < budget) {
        Events events;
        // The generator runs on from stream to stream, so the seed and the stream's number
        // together fix its events, however fast the machine is. Each stream gets a fresh window.
        for (int i = 0; i < 250; ++i)
            events.push_back(generator.next());
        const auto [at, why] = Monkey(events).run();
        if (at >= 0) {
            // Events after the failing one cannot matter, so they go before shrinking starts.
            // Shrinking has its own limit of two minutes on top of the test's time.
            events.resize(std::size_t(at) + 1);
            const Events shortest = shrink(events, 120'000);
            QString replay;
            for (const Event& event : shortest)
                replay += "\n  " + event.describe();
            QFAIL(qPrintable(QString("seed %1, stream %2, event %3: %4\nshortest failing stream (%5 events):%6")
                                 .arg(seed).arg(streams).arg(at).arg(why).arg(shortest.size()).arg(replay)));
        }
        played += int(events.size());
        ++streams;
    }
    qInfo("seed %u: %d events in %d streams, every rule held", seed, played, streams);
}

QTEST_MAIN(MonkeyTest)
#include "test_monkey.moc"
