// The handlers' steps over a window that records what they do to it: the order of every
// handler's steps, and what each phase takes and drops. The same case file runs natively, under
// Wine and under Node.js.

#include "check.h"
#include "gamesteps.h"
#include "gametexts.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using hangman::Control;
using hangman::GameSteps;
using Log = std::vector<std::string>;

namespace {

// The logs' name for a control, looked up by the enumerator's value. The names must stand in the
// order of Control's enumerators: a control moved or added there needs the same change here, and
// in the size of the window's texts, which are indexed the same way.
const char* name(Control control)
{
    static constexpr std::array<const char*, 6> names = {"LBEingabe", "Edeingabe", "LbWort", "Lbversuche", "MaskEdSuchwort", "BTOk"};
    return names[static_cast<std::size_t>(control)];
}

// ASCII as it is, every other unit as \uXXXX, so that the logs read the same on every console.
std::string ascii(std::u16string_view text)
{
    std::string out;
    for (const char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else {
            constexpr char kDigits[] = "0123456789ABCDEF";
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kDigits[(unit >> shift) & 0xF];
        }
    }
    return out;
}

std::string point(hangman::Point at)
{
    return std::to_string(at.x) + "," + std::to_string(at.y);
}

// A window that writes down each operation the steps ask of it, and holds the boxes' texts.
class RecordingWindow final : public hangman::GameControls, public hangman::Canvas {
public:
    // One log for both interfaces, the controls' and the canvas's. Because figure() hands out this
    // same object, strokes and texts land in one sequence, and a row can check that the last
    // stroke comes before the loss's message.
    Log log;
    std::array<std::u16string, 6> texts;
    // Needed by clickOk alone, which calls back into the steps. Game's constructor sets it, so a
    // window used without a Game must not be asked to click.
    GameSteps* steps = nullptr;
    bool surfaceMade = true; // renewFigure's answer

    // What the steps did since the last call.
    Log take() { return std::exchange(log, {}); }

    // Reading a box leaves no line in the log, so the expected logs hold what was done to the
    // window and not what was looked up.
    std::u16string text(Control control) const override { return texts[static_cast<std::size_t>(control)]; }
    void setText(Control control, std::u16string_view value) override
    {
        // The text is kept as well as logged, so that a later text() gives what the steps last
        // wrote, as a real box would.
        texts[static_cast<std::size_t>(control)] = value;
        log.push_back(std::string("text ") + name(control) + " \"" + ascii(value) + "\"");
    }
    void setVisible(Control control, bool visible) override { log.push_back(std::string(visible ? "show " : "hide ") + name(control)); }
    void focus(Control control) override { log.push_back(std::string("focus ") + name(control)); }
    void clickOk() override
    {
        // Logged before the call, since BTOkClick adds its own lines while this function still
        // runs: the click has to stand ahead of the round's start in the log.
        log.push_back("click BTOk");
        steps->BTOkClick();
    }
    void showMessage(std::u16string_view text) override { log.push_back("message \"" + ascii(text) + "\""); }
    hangman::Canvas& figure() override { return *this; }
    // A fixed area, on which the reset's clearing rectangle depends: 0,0 to 185,305 widened by one
    // on each side is the -1,-1 to 186,306 in kReset.
    hangman::Box figureArea() const override { return {0, 0, 185, 305}; }
    bool renewFigure() override
    {
        log.push_back("renew figure");
        return surfaceMade;
    }
    void stateChanged() override { log.push_back("state told"); }

    // Brushes and pen moves leave no line. A move still shows indirectly, as the start point of
    // the next line.
    void setBrush(hangman::Brush) override {}
    void moveTo(hangman::Point to) override { pen_ = to; }
    void lineTo(hangman::Point to) override
    {
        log.push_back("line " + point(pen_) + "-" + point(to));
        // The pen stays at the line's end, so a second lineTo without a moveTo would be logged as
        // starting there.
        pen_ = to;
    }
    void ellipse(hangman::Box box) override { log.push_back("ellipse " + point({box.left, box.top}) + "-" + point({box.right, box.bottom})); }
    void rectangle(hangman::Box box) override { log.push_back("rectangle " + point({box.left, box.top}) + "-" + point({box.right, box.bottom})); }

private:
    hangman::Point pen_;
};

// A window and the steps that drive it, tied together in both directions. The window is declared
// first because members are built in that order and the steps take it at their construction. The
// pointer back refers to this very object, so a Game is passed by reference and not copied.
struct Game {
    RecordingWindow window;
    GameSteps steps{window};

    Game() { window.steps = &steps; }

    // Writes to the stored text directly instead of through setText: what the player types is not
    // an operation of the steps and must not appear in the log.
    void type(Control box, std::u16string_view text) { window.texts[static_cast<std::size_t>(box)] = text; }
    // The word typed and confirmed with OK; what that did is forgotten.
    void start(std::u16string_view word)
    {
        type(Control::MaskEdSuchwort, word);
        // Takes effect only in word entry. In another phase the click is dropped, and the typed
        // word merely stays in the box.
        steps.BTOkClick();
        window.take();
    }
    // A key whose character the guess box takes: its press, the box's text, its release.
    void guess(char16_t character)
    {
        // Key code 0 stands for a key other than Enter, so in a round the press empties the box
        // and the release sees the one new character. With a message open the press is dropped,
        // and the character is added to whatever the box still holds.
        steps.EdeingabeKeyDown(0);
        window.texts[static_cast<std::size_t>(Control::Edeingabe)] += character;
        steps.EdeingabeKeyUp(window.texts[static_cast<std::size_t>(Control::Edeingabe)]);
    }
};

// The start of a round up to the pattern: the entry controls go before the guessing controls
// appear.
const Log kStarted = {"hide MaskEdSuchwort", "hide BTOk", "show LBEingabe", "show Edeingabe", "show LbWort"};

// The pattern has a space and an underscore for each letter still hidden: " _ _" for a word of two
// letters, " _ _ _ _" for one of four.
Log started(const std::string& pattern)
{
    Log log = kStarted;
    log.push_back("text LbWort \"" + pattern + "\"");
    log.push_back("state told");
    return log;
}

// neustart's steps.
const Log kReset = {"show BTOk", "show MaskEdSuchwort", "hide LBEingabe", "hide Edeingabe", "show LbWort",
                    "text LbWort \"\"", "text MaskEdSuchwort \"\"", "rectangle -1,-1-186,306",
                    "text Lbversuche \"Versuche:11\"", "state told"};

Log concat(std::initializer_list<Log> parts)
{
    Log all;
    for (const Log& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The miss's steps, with the stroke of the tries left.
Log missed(int left, const std::string& stroke)
{
    // The count is written with a space after the colon, "Versuche: 10", while the reset writes
    // "Versuche:11" without one. The logs are compared as exact strings, so the two forms must
    // stay apart.
    return {"text Lbversuche \"Versuche: " + std::to_string(left) + "\"", stroke, "state told"};
}

// The word was typed as "ab" and is told in capitals, as it was raised when the round began.
const std::string kLostAB = "message \"Verloren! Das richtige wort war: AB\"";

// Ten misses on a round of "ab": the eleventh loses.
void missTen(Game& game)
{
    // The loop runs over the literal's array, which ends in a zero unit; the test inside skips it.
    // That leaves the ten letters c to l, none of them in "ab", so 11 tries go down to 1 and the
    // next miss, an m or a y in the tests, loses.
    for (const char16_t miss : u"cdefghijkl")
        if (miss)
            game.guess(miss);
    game.window.take();
}

} // namespace

TEST_CASE(eachHandlerInItsOrder)
{
    struct Row {
        const char* name;
        std::function<void(Game&)> before; // not recorded
        std::function<void(Game&)> act;
        Log expected;
    };
    // A release that ends the round stops at its message, and the rest of its steps wait for
    // messageClosed. A plain hit empties the guess box within the same release, but the winning b
    // logs nothing after the message; the reset and the emptying come in the row that closes it.
    const Row table[] = {
        {"a word confirmed", [](Game& game) { game.type(Control::MaskEdSuchwort, u"ab"); },
         [](Game& game) { game.steps.BTOkClick(); }, started(" _ _")},
        {"a word raised, umlauts kept", [](Game& game) { game.type(Control::MaskEdSuchwort, u"\u00e4z"); },
         [](Game& game) { game.steps.BTOkClick(); }, started(" _ _")},
        {"the empty word", [](Game&) {}, [](Game& game) { game.steps.BTOkClick(); },
         {"message \"Bitte geben sie ein Suchwort ein!\""}},
        {"Enter in the secret-word box is the click on OK", [](Game& game) { game.type(Control::MaskEdSuchwort, u"ab"); },
         [](Game& game) { game.steps.MaskEdSuchwortKeyDown(GameSteps::kEnter); }, concat({{"click BTOk"}, started(" _ _")})},
        {"another key in the secret-word box", [](Game& game) { game.type(Control::MaskEdSuchwort, u"ab"); },
         [](Game& game) { game.steps.MaskEdSuchwortKeyDown(65); }, {}},
        {"a key down in the guess box empties it", [](Game& game) { game.start(u"ab"); },
         [](Game& game) { game.steps.EdeingabeKeyDown(65); }, {"text Edeingabe \"\""}},
        {"Enter down in the guess box leaves a blank", [](Game& game) { game.start(u"ab"); },
         [](Game& game) { game.steps.EdeingabeKeyDown(GameSteps::kEnter); }, {"text Edeingabe \" \""}},
        {"a hit", [](Game& game) { game.start(u"ab"); }, [](Game& game) { game.guess(u'a'); },
         {"text Edeingabe \"\"", "text LbWort \" A _\"", "state told", "text Edeingabe \"\""}},
        {"a repeated hit is told, the pattern left as it is", [](Game& game) { game.start(u"ab"); game.guess(u'a'); game.window.take(); },
         [](Game& game) { game.guess(u'A'); }, {"text Edeingabe \"\"", "state told", "text Edeingabe \"\""}},
        {"a miss: the tries, then the ground", [](Game& game) { game.start(u"ab"); }, [](Game& game) { game.guess(u'x'); },
         concat({{"text Edeingabe \"\""}, missed(10, "line 30,300-160,300"), {"text Edeingabe \"\""}})},
        {"a wrong character again costs again", [](Game& game) { game.start(u"ab"); game.guess(u'x'); game.window.take(); },
         [](Game& game) { game.guess(u'x'); }, concat({{"text Edeingabe \"\""}, missed(9, "line 60,300-60,50"), {"text Edeingabe \"\""}})},
        {"the win: the pattern told before the message, nothing after it yet", [](Game& game) { game.start(u"ab"); game.guess(u'a'); game.window.take(); },
         [](Game& game) { game.guess(u'b'); },
         {"text Edeingabe \"\"", "text LbWort \" A B\"", "state told", "message \"Gewonnen! Gl\\u00FCckwunsch.\""}},
        {"the win's message closed: the reset, then the guess box emptied",
         [](Game& game) { game.start(u"ab"); game.guess(u'a'); game.guess(u'b'); game.window.take(); },
         [](Game& game) { game.steps.messageClosed(); }, concat({kReset, {"text Edeingabe \"\""}})},
        {"the loss: the last stroke before the message", [](Game& game) { game.start(u"ab"); missTen(game); },
         [](Game& game) { game.guess(u'm'); }, concat({{"text Edeingabe \"\""}, missed(0, "line 150,170-180,200"), {kLostAB}})},
        {"the loss's message closed: the reset, then the guess box emptied",
         [](Game& game) { game.start(u"ab"); missTen(game); game.guess(u'm'); game.window.take(); },
         [](Game& game) { game.steps.messageClosed(); }, concat({kReset, {"text Edeingabe \"\""}})},
        {"the empty word's message closed: nothing more", [](Game& game) { game.steps.BTOkClick(); game.window.take(); },
         [](Game& game) { game.steps.messageClosed(); }, {}},
        {"a guess the code page lacks is none", [](Game& game) { game.start(u"ab"); },
         [](Game& game) { game.steps.EdeingabeKeyUp(u"\u0431"); }, {}},
        {"a release with the box empty is none", [](Game& game) { game.start(u"ab"); },
         [](Game& game) { game.steps.EdeingabeKeyUp(u""); }, {}},
    };
    for (const Row& row : table) {
        const checks::Row named(row.name);
        Game game;
        row.before(game);
        // Drops what the preparation logged, so that the comparison covers the act alone, even
        // where the preparation forgot to take the log.
        game.window.take();
        row.act(game);
        CHECK_EQUAL(game.window.take(), row.expected);
    }
}

TEST_CASE(eventsThePhaseDoesNotTakeAreDropped)
{
    struct Setup {
        const char* name;
        std::function<void(Game&)> reach;
        GameSteps::Phase phase;
    };
    struct Event {
        const char* name;
        std::function<void(Game&)> send;
        bool takenAt[3]; // in word entry, while guessing, with a message open
    };
    // Phases are reached by playing, not by setting them, so each setup also brings the leftovers
    // of its path, such as the word of a finished round.
    const Setup setups[] = {
        {"before the first round", [](Game&) {}, GameSteps::Phase::WordEntry},
        // The word of the round before is no longer there to guess.
        {"after a round", [](Game& game) { game.start(u"ab"); game.guess(u'a'); game.guess(u'b'); game.steps.messageClosed(); },
         GameSteps::Phase::WordEntry},
        {"in a round", [](Game& game) { game.start(u"ab"); }, GameSteps::Phase::Guessing},
        {"under the empty word's message", [](Game& game) { game.steps.BTOkClick(); }, GameSteps::Phase::Message},
        {"under the win's message", [](Game& game) { game.start(u"ab"); game.guess(u'a'); game.guess(u'b'); }, GameSteps::Phase::Message},
        {"under the loss's message", [](Game& game) { game.start(u"ab"); missTen(game); game.guess(u'm'); }, GameSteps::Phase::Message},
    };
    // The events that need a secret word type "cd" first. Typing is not logged, so a dropped click
    // still leaves an empty log.
    const Event events[] = {
        {"a click on OK", [](Game& game) { game.type(Control::MaskEdSuchwort, u"cd"); game.steps.BTOkClick(); }, {true, false, false}},
        {"Enter in the secret-word box", [](Game& game) { game.type(Control::MaskEdSuchwort, u"cd"); game.steps.MaskEdSuchwortKeyDown(GameSteps::kEnter); },
         {true, false, false}},
        {"a key down in the guess box", [](Game& game) { game.steps.EdeingabeKeyDown(65); }, {false, true, false}},
        {"a release of a letter of the word", [](Game& game) { game.steps.EdeingabeKeyUp(u"a"); }, {false, true, false}},
        {"a release of a miss", [](Game& game) { game.steps.EdeingabeKeyUp(u"x"); }, {false, true, false}},
        {"neustart", [](Game& game) { game.steps.neustart(); }, {true, true, false}},
        {"a message closed", [](Game& game) { game.steps.messageClosed(); }, {false, false, true}},
    };
    for (const Setup& setup : setups) {
        for (const Event& event : events) {
            const checks::Row row(std::string(event.name) + " " + setup.name);
            // A new game for each pair of setup and event, because an event that is taken can
            // change the phase for those after it.
            Game game;
            setup.reach(game);
            // The expected column is chosen by the setup's phase, so a setup that ended elsewhere
            // would make the check below meaningless.
            CHECK(game.steps.phase() == setup.phase);
            game.window.take();
            event.send(game);
            // Uses the phase's value as the index, which needs the enumerators in the order
            // WordEntry, Guessing, Message, the order of the columns in takenAt.
            const bool taken = event.takenAt[static_cast<int>(setup.phase)];
            const Log done = game.window.take();
            // Either sign counts as taken, and both are needed. Closing the empty word's message
            // logs nothing and only changes the phase, while neustart in word entry logs the reset
            // and leaves the phase as it was.
            CHECK_EQUAL(!done.empty() || game.steps.phase() != setup.phase, taken);
        }
    }
}

TEST_CASE(triesCountFromTheRoundsStart)
{
    Game game;
    // A miss before any round is none: it used to show "Versuche: -1", and no loss came after.
    game.steps.EdeingabeKeyUp(u"x");
    // Also clears the log, so the stray miss above can show itself only in the count: had it cost
    // a try, the ten misses that follow would already lose and the last guess would be dropped.
    game.start(u"ab");
    missTen(game);
    game.guess(u'y');
    CHECK_EQUAL(game.window.take(), concat({{"text Edeingabe \"\""}, missed(0, "line 150,170-180,200"), {kLostAB}}));
}

TEST_CASE(coloursRedrawTheRoundsStrokesInEveryPhase)
{
    struct Row {
        const char* name;
        std::function<void(Game&)> reach;
        bool surfaceMade;
        Log expected;
    };
    // The eleven strokes in the order of the misses, one for each try. After n misses a redraw
    // gives the first n of them, and nothing else: no text, no count and no message is repeated.
    const Log allStrokes = {"line 30,300-160,300", "line 60,300-60,50", "line 60,50-150,50", "line 60,100-110,50",
                            "line 150,50-150,80", "ellipse 140,80-160,100", "line 150,100-150,170", "line 150,120-120,100",
                            "line 150,120-180,100", "line 150,170-120,200", "line 150,170-180,200"};
    const Row table[] = {
        {"no surface yet", [](Game&) {}, false, {"renew figure"}},
        {"before the first round", [](Game&) {}, true, {"renew figure"}},
        {"two misses", [](Game& game) { game.start(u"ab"); game.guess(u'x'); game.guess(u'y'); }, true,
         {"renew figure", "line 30,300-160,300", "line 60,300-60,50"}},
        {"behind the loss's message", [](Game& game) { game.start(u"ab"); missTen(game); game.guess(u'm'); }, true,
         concat({{"renew figure"}, allStrokes})},
        {"after the reset", [](Game& game) { game.start(u"ab"); game.guess(u'x'); game.guess(u'a'); game.guess(u'b'); game.steps.messageClosed(); },
         true, {"renew figure"}},
    };
    for (const Row& row : table) {
        const checks::Row named(row.name);
        Game game;
        row.reach(game);
        game.window.take();
        // Set after the phase is reached. With false, the steps must stop after asking for the
        // surface, since there is nothing to draw on.
        game.window.surfaceMade = row.surfaceMade;
        game.steps.figureOutdated();
        CHECK_EQUAL(game.window.take(), row.expected);
    }
}

TEST_CASE(playingAloneStartsWhereNoRoundRuns)
{
    // The picked word is put into the secret-word box and the round starts as if confirmed, but
    // without a "click BTOk" line: this path does not go through clickOk. The focus comes last,
    // once the guess box is shown.
    const Log aloneStart = concat({{"text MaskEdSuchwort \"wort\""}, started(" _ _ _ _"), {"focus Edeingabe"}});
    // A list of one word makes the pick certain, so the three cases below can share the picker and
    // expect the same log.
    hangman::WordPicker words({"wort"});
    {
        const checks::Row row("at word entry: at once");
        Game game;
        game.steps.playAlone(words);
        CHECK_EQUAL(game.window.take(), aloneStart);
    }
    {
        const checks::Row row("in a round: after its message is closed, behind the reset");
        Game game;
        game.start(u"ab");
        game.steps.playAlone(words);
        // Nothing happens yet, and the running round is not disturbed; the request is held until
        // no round runs.
        CHECK_EQUAL(game.window.take(), Log{});
        game.guess(u'a');
        game.guess(u'b');
        game.window.take();
        game.steps.messageClosed();
        // The new round starts between the reset and the end of the winning release. The emptying
        // of the guess box therefore comes after the focus, and does no harm to a round that has
        // just begun.
        CHECK_EQUAL(game.window.take(), concat({kReset, aloneStart, {"text Edeingabe \"\""}}));
    }
    {
        const checks::Row row("under the empty word's message: once it is closed");
        Game game;
        game.steps.BTOkClick();
        game.window.take();
        game.steps.playAlone(words);
        CHECK_EQUAL(game.window.take(), Log{});
        game.steps.messageClosed();
        // No reset here and no emptying of the guess box: the empty word's message interrupted
        // neither a round nor a release.
        CHECK_EQUAL(game.window.take(), aloneStart);
    }
}

TEST_CASE(aWindowsOwnMessageWaitsForTheOpenOne)
{
    {
        const checks::Row row("in a round: shown at once, and the round goes on after it");
        Game game;
        game.start(u"ab");
        game.steps.tell(u"Liste");
        CHECK_EQUAL(game.window.take(), Log{"message \"Liste\""});
        // Dropped because the message is open, but the typed a stays in the box. The same guess
        // after the closing works because its press empties the box first; otherwise the release
        // would see "aa".
        game.guess(u'a');
        CHECK_EQUAL(game.window.take(), Log{});
        game.steps.messageClosed();
        CHECK(game.steps.phase() == GameSteps::Phase::Guessing);
        game.guess(u'a');
        // The parentheses around the log are needed: braces do not keep the preprocessor from
        // splitting a macro's arguments at the commas inside them.
        CHECK_EQUAL(game.window.take(), (Log{"text Edeingabe \"\"", "text LbWort \" A _\"", "state told", "text Edeingabe \"\""}));
    }
    {
        const checks::Row row("under the win's message: after it and its reset");
        Game game;
        game.start(u"ab");
        game.guess(u'a');
        game.guess(u'b');
        game.window.take();
        // Two messages while one is open, to show that they wait in the order they were told and
        // that each closing brings up just one.
        game.steps.tell(u"Liste");
        game.steps.tell(u"Zweite");
        CHECK_EQUAL(game.window.take(), Log{});
        game.steps.messageClosed();
        // The closed message's own steps are finished before the next message appears, so the
        // player reads it over a window already reset.
        CHECK_EQUAL(game.window.take(), concat({kReset, {"text Edeingabe \"\"", "message \"Liste\""}}));
        game.steps.messageClosed();
        CHECK_EQUAL(game.window.take(), Log{"message \"Zweite\""});
        game.steps.messageClosed();
        // The win led back to word entry, and the messages that waited behind it return there too,
        // not to the finished round.
        CHECK(game.steps.phase() == GameSteps::Phase::WordEntry);
    }
}
