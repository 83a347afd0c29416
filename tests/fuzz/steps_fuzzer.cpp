// GameSteps over a recording GameControls, driven by any sequence of events: text into a shown
// box (refused whole when it holds a character no box takes), a key down and a key up in either
// box with any key code, shown or hidden, a click on OK, shown or hidden, and closing the message
// box, in every phase (a message open or not). After every event the window is checked against a
// model of the game written here from the rules and the steps' documented order
// (steps/gamesteps.h, docs/architecture.md): the steps' phase is the model's; exactly one
// phase's controls are shown; every label and box holds what the model says; the pattern shows
// no character not yet guessed; the messages are the ones the rules call for, each the last step
// of its event, a win or loss followed by the reset once it is closed; every change of a label is
// told by stateChanged before the next message.

#include "fuzzcheck.h"
#include "gamesteps.h"
#include "gametexts.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

using hangman::Control;

namespace {

constexpr std::size_t kControls = 6;

std::size_t index(Control control)
{
    return static_cast<std::size_t>(control);
}

const char* name(Control control)
{
    static constexpr std::array<const char*, kControls> names = {"LBEingabe", "Edeingabe", "LbWort", "Lbversuche", "MaskEdSuchwort", "BTOk"};
    return names[index(control)];
}

// Windows-1252 as the model knows it: bytes 0x20 to 0x7E and 0xA0 to 0xFF are the Unicode
// characters of the same number; 0x80 to 0x9F are these, 0 where the code page has none.
constexpr std::array<char16_t, 32> kHighRange = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// The byte of a character a box takes (held by the code page, no control character).
std::optional<char> typeableByte(char16_t unit)
{
    if ((unit >= 0x20 && unit <= 0x7E) || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<char>(unit);
    for (std::size_t i = 0; i < kHighRange.size(); ++i)
        if (kHighRange[i] != 0 && kHighRange[i] == unit)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

char16_t characterOf(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0x80 && value < 0xA0 ? kHighRange[value - 0x80] : char16_t{value};
}

std::u16string text(std::string_view bytes)
{
    std::u16string out;
    for (const char byte : bytes)
        out += characterOf(byte);
    return out;
}

char raised(char byte)
{
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

// What a person does.
struct Event {
    enum class Kind { Text, KeyDown, KeyUp, Click, CloseMessage, TypedKey } kind = Kind::Click;
    Control box = Control::MaskEdSuchwort;
    bool append = false;
    std::u16string text;
    std::uint16_t key = 0;
};

// Few characters, so that words are guessed and lost often: both cases, ä and Ä, ß, €, the
// blank, the underscore (which looks like a hidden position), a digit; and any other at times.
constexpr std::u16string_view kOften = u"aAbB _\u00DF\u00E4\u00C4\u20AC9";

char16_t character(FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
    case 1: return kOften[input.ConsumeIntegralInRange<std::size_t>(0, kOften.size() - 1)];
    case 2: return characterOf(input.ConsumeIntegral<char>());
    default: return input.ConsumeIntegral<char16_t>();
    }
}

Event nextEvent(FuzzedDataProvider& input)
{
    Event event;
    event.kind = static_cast<Event::Kind>(input.ConsumeIntegralInRange(0, 5));
    event.box = input.ConsumeBool() ? Control::Edeingabe : Control::MaskEdSuchwort;
    switch (event.kind) {
    case Event::Kind::Text:
        event.append = input.ConsumeBool();
        for (int count = input.ConsumeIntegralInRange(0, 3); count > 0; --count)
            event.text += character(input);
        break;
    case Event::Kind::KeyDown:
        event.key = input.ConsumeBool() ? hangman::GameSteps::kEnter : input.ConsumeIntegral<std::uint16_t>();
        break;
    case Event::Kind::TypedKey:
        event.key = input.ConsumeBool() ? hangman::GameSteps::kEnter : input.ConsumeIntegral<std::uint16_t>();
        event.text = std::u16string(1, character(input));
        break;
    default: break;
    }
    return event;
}

struct Operation {
    enum class Kind { SetText, SetVisible, Focus, ClickOk, Message, Draw, StateChanged } kind;
    Control control = Control::LbWort;
    std::u16string text;
    bool visible = false;
    // At a message: what the labels showed while it was up.
    std::u16string lbWort, lbversuche;
};

class RecordingControls final : public hangman::GameControls, public hangman::Canvas {
public:
    RecordingControls()
    {
        texts[index(Control::LBEingabe)] = u"Eingabe:";
        texts[index(Control::Lbversuche)] = u"Versuche: 11"; // the form's text
        for (const Control shown : {Control::LbWort, Control::Lbversuche, Control::MaskEdSuchwort, Control::BTOk})
            visible[index(shown)] = true;
    }

    std::array<std::u16string, kControls> texts;
    std::array<bool, kControls> visible{};
    std::vector<Operation> log;
    hangman::GameSteps* steps = nullptr;
    bool messageOpen = false;

    std::u16string text(Control control) const override { return texts[index(control)]; }
    void setText(Control control, std::u16string_view value) override
    {
        texts[index(control)] = std::u16string(value);
        log.push_back({Operation::Kind::SetText, control, std::u16string(value), false, {}, {}});
    }
    void setVisible(Control control, bool shown) override
    {
        visible[index(control)] = shown;
        log.push_back({Operation::Kind::SetVisible, control, {}, shown, {}, {}});
    }
    void focus(Control control) override
    {
        FUZZ_CHECK(visible[index(control)], std::string("the focus goes to the hidden ") + name(control));
        log.push_back({Operation::Kind::Focus, control, {}, false, {}, {}});
    }
    void clickOk() override
    {
        log.push_back({Operation::Kind::ClickOk, Control::BTOk, {}, false, {}, {}});
        steps->BTOkClick();
    }
    // Open until the person closes it.
    void showMessage(std::u16string_view message) override
    {
        FUZZ_CHECK(!messageOpen, "a message over an open one: " + fuzzcheck::show(message));
        messageOpen = true;
        log.push_back({Operation::Kind::Message, Control::LbWort, std::u16string(message), false,
                       texts[index(Control::LbWort)], texts[index(Control::Lbversuche)]});
    }
    hangman::Canvas& figure() override { return *this; }
    hangman::Box figureArea() const override { return {0, 0, 185, 305}; }
    bool renewFigure() override { return false; }
    void stateChanged() override { log.push_back({Operation::Kind::StateChanged, Control::LbWort, {}, false, {}, {}}); }

    void setBrush(hangman::Brush) override {}
    void moveTo(hangman::Point) override {}
    void lineTo(hangman::Point) override { draw(); }
    void ellipse(hangman::Box) override { draw(); }
    void rectangle(hangman::Box) override { draw(); }

private:
    void draw() { log.push_back({Operation::Kind::Draw, Control::LbWort, {}, false, {}, {}}); }
};

// The game as the rules and the steps' documentation describe it.
struct Model {
    bool guessing = false;
    bool messageOpen = false;
    bool resetAfterMessage = false;
    std::u16string wordBox, guessBox;
    std::string word; // raised, in the code page's bytes
    std::set<char> guessed;
    int misses = 0;
    std::u16string lbWort;
    std::u16string lbversuche = u"Versuche: 11";
    std::vector<std::u16string> messages; // of this event
    int missesThisEvent = 0;

    std::u16string pattern() const
    {
        std::string bytes;
        for (const char character : word)
            bytes += std::string(" ") + (guessed.count(character) ? character : '_');
        return text(bytes);
    }

    bool won() const
    {
        return std::all_of(word.begin(), word.end(), [&](char character) { return guessed.count(character) != 0; });
    }

    void reset()
    {
        guessing = false;
        lbWort.clear();
        wordBox.clear();
        lbversuche = gametexts::kTriesAfterReset;
        misses = 0;
    }

    void show(std::u16string message, bool thenReset)
    {
        messages.push_back(std::move(message));
        messageOpen = true;
        resetAfterMessage = thenReset;
    }

    void closeMessage()
    {
        if (!messageOpen)
            return;
        messageOpen = false;
        if (resetAfterMessage) {
            reset();
            guessBox.clear();
        }
    }

    bool wordEntry() const { return !guessing && !messageOpen; }
    bool takesGuesses() const { return guessing && !messageOpen; }

    void keyDown(bool guessBoxKey, std::uint16_t key)
    {
        if (guessBoxKey && takesGuesses())
            guessBox = key == hangman::GameSteps::kEnter ? u" " : u"";
        if (!guessBoxKey && wordEntry() && key == hangman::GameSteps::kEnter)
            clickOk();
    }

    void clickOk()
    {
        if (!wordEntry())
            return;
        std::string bytes;
        for (const char16_t unit : wordBox)
            bytes += typeableByte(unit).value(); // the box took nothing else
        if (bytes.empty()) {
            show(gametexts::kEmptyWord, false);
            return;
        }
        guessing = true;
        word.clear();
        for (const char byte : bytes)
            word += raised(byte);
        guessed.clear();
        misses = 0;
        lbWort = pattern();
    }

    void guess(const std::u16string& box)
    {
        if (!takesGuesses() || box.empty())
            return;
        const char guessByte = raised(typeableByte(box[0]).value()); // a blank at the least
        guessed.insert(guessByte);
        const bool hit = word.find(guessByte) != std::string::npos;
        lbWort = pattern();
        if (won())
            return show(gametexts::kWon, true);
        if (!hit) {
            ++misses;
            ++missesThisEvent;
            lbversuche = gametexts::kTries + text(std::to_string(11 - misses));
            if (misses == 11)
                return show(gametexts::kLost + text(word), true);
        }
        guessBox.clear();
    }

    // Whether the box takes the text: every character of it, else none.
    static bool takes(const std::u16string& value)
    {
        return std::all_of(value.begin(), value.end(), [](char16_t unit) { return typeableByte(unit).has_value(); });
    }
};

std::string describe(const Model& model)
{
    std::string guessed(model.guessed.begin(), model.guessed.end());
    return std::string(model.messageOpen ? "a message open, " : "") + (model.guessing ? "guessing" : "word entry") + ", word " + fuzzcheck::show(model.word) + ", guessed " +
           fuzzcheck::show(guessed) + ", misses " + std::to_string(model.misses);
}

void check(const RecordingControls& window, const hangman::GameSteps& steps, const Model& model, bool closedRound,
           std::size_t firstOperation, std::size_t eventNumber)
{
    const std::string where = "after event " + std::to_string(eventNumber) + " (" + describe(model) + ")";
    using Phase = hangman::GameSteps::Phase;
    const Phase phase = model.messageOpen ? Phase::Message : model.guessing ? Phase::Guessing : Phase::WordEntry;
    FUZZ_CHECK(steps.phase() == phase, where + ": the steps' phase is " + std::to_string(static_cast<int>(steps.phase())));
    FUZZ_CHECK(window.messageOpen == model.messageOpen, where + ": a message open: " + std::to_string(window.messageOpen));
    // A closed win or loss: the reset first, its first step showing OK again.
    FUZZ_CHECK(!closedRound || (firstOperation < window.log.size() && window.log[firstOperation].kind == Operation::Kind::SetVisible &&
                                window.log[firstOperation].control == Control::BTOk && window.log[firstOperation].visible),
               where + ": the closed message of a round's end was not followed by the reset");
    const auto shown = [&](Control control) { return window.visible[index(control)]; };
    const bool entry = shown(Control::MaskEdSuchwort) && shown(Control::BTOk) && !shown(Control::LBEingabe) && !shown(Control::Edeingabe);
    const bool guessing = !shown(Control::MaskEdSuchwort) && !shown(Control::BTOk) && shown(Control::LBEingabe) && shown(Control::Edeingabe);
    FUZZ_CHECK(entry != guessing, where + ": not exactly one phase's controls are shown");
    FUZZ_CHECK(guessing == model.guessing, where + ": the other phase's controls are shown");
    FUZZ_CHECK(shown(Control::LbWort) && shown(Control::Lbversuche), where + ": a label is hidden");

    const auto& texts = window.texts;
    FUZZ_CHECK(texts[index(Control::LbWort)] == model.lbWort,
               where + ": LbWort " + fuzzcheck::show(texts[index(Control::LbWort)]) + ", the model's " + fuzzcheck::show(model.lbWort));
    FUZZ_CHECK(texts[index(Control::Lbversuche)] == model.lbversuche,
               where + ": Lbversuche " + fuzzcheck::show(texts[index(Control::Lbversuche)]) + ", the model's " + fuzzcheck::show(model.lbversuche));
    FUZZ_CHECK(texts[index(Control::LBEingabe)] == u"Eingabe:", where + ": LBEingabe changed");
    FUZZ_CHECK(texts[index(Control::MaskEdSuchwort)] == model.wordBox,
               where + ": MaskEdSuchwort " + fuzzcheck::show(texts[index(Control::MaskEdSuchwort)]) + ", the model's " + fuzzcheck::show(model.wordBox));
    FUZZ_CHECK(texts[index(Control::Edeingabe)] == model.guessBox,
               where + ": Edeingabe " + fuzzcheck::show(texts[index(Control::Edeingabe)]) + ", the model's " + fuzzcheck::show(model.guessBox));

    // The pattern on its own: a blank and a mark for each position, no character not guessed.
    const std::u16string& lbWort = texts[index(Control::LbWort)];
    if (model.guessing) {
        FUZZ_CHECK(lbWort.size() == 2 * model.word.size(), where + ": the pattern's length");
        for (std::size_t i = 0; i < model.word.size(); ++i) {
            FUZZ_CHECK(lbWort[2 * i] == u' ', where + ": no blank before position " + std::to_string(i));
            const char16_t mark = lbWort[2 * i + 1];
            const bool guessed = model.guessed.count(model.word[i]) != 0;
            FUZZ_CHECK(mark == (guessed ? characterOf(model.word[i]) : u'_'),
                       where + ": position " + std::to_string(i) + " shows " + fuzzcheck::show(std::u16string(1, mark)));
        }
    } else {
        FUZZ_CHECK(lbWort.empty(), where + ": LbWort shows " + fuzzcheck::show(lbWort) + " at word entry");
    }

    // The messages of this event, their order, and what follows them.
    std::vector<std::u16string> messages;
    bool untold = false; // a label changed and stateChanged has not come yet
    std::size_t draws = 0;
    for (std::size_t at = firstOperation; at < window.log.size(); ++at) {
        const Operation& operation = window.log[at];
        switch (operation.kind) {
        case Operation::Kind::SetText:
            untold = untold || operation.control == Control::LbWort || operation.control == Control::Lbversuche;
            break;
        case Operation::Kind::StateChanged: untold = false; break;
        case Operation::Kind::Draw: ++draws; break;
        case Operation::Kind::Message: {
            FUZZ_CHECK(!untold, where + ": a label changed and was not told before the message " + fuzzcheck::show(operation.text));
            messages.push_back(operation.text);
            FUZZ_CHECK(at + 1 == window.log.size(), where + ": a step after the message " + fuzzcheck::show(operation.text) + " before it was closed");
            if (operation.text == gametexts::kEmptyWord)
                break;
            if (operation.text == gametexts::kWon) {
                FUZZ_CHECK(operation.lbWort.find(u'_') == std::u16string::npos || model.word.find('_') != std::string::npos,
                           where + ": won while LbWort showed " + fuzzcheck::show(operation.lbWort));
            } else {
                FUZZ_CHECK(operation.lbversuche == gametexts::kTries + std::u16string(u"0"),
                           where + ": lost while Lbversuche showed " + fuzzcheck::show(operation.lbversuche));
            }
            break;
        }
        default: break;
        }
    }
    FUZZ_CHECK(!untold, where + ": a label changed and stateChanged did not follow");
    FUZZ_CHECK(messages == model.messages, where + ": " + std::to_string(messages.size()) + " messages, the model's " + std::to_string(model.messages.size()) +
                                               (messages.empty() ? std::string() : ", first " + fuzzcheck::show(messages.front())));
    FUZZ_CHECK(model.missesThisEvent == 0 || draws > 0, where + ": a miss drew no stroke");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    RecordingControls window;
    hangman::GameSteps steps(window);
    window.steps = &steps;
    Model model;

    for (std::size_t number = 1; input.remaining_bytes() > 0; ++number) {
        const Event event = nextEvent(input);
        const std::size_t firstOperation = window.log.size();
        model.messages.clear();
        model.missesThisEvent = 0;
        // Only a shown box that is not behind a message takes what is typed; the steps get every
        // event, whatever is shown.
        const auto typeable = [&](Control box) { return window.visible[index(box)] && !window.messageOpen; };
        const bool guessBox = event.box == Control::Edeingabe;
        std::u16string& modelBox = guessBox ? model.guessBox : model.wordBox;
        bool closedRound = false;
        switch (event.kind) {
        case Event::Kind::Text:
            if (!typeable(event.box) || !Model::takes(event.text))
                break;
            window.texts[index(event.box)] = event.append ? window.texts[index(event.box)] + event.text : event.text;
            modelBox = event.append ? modelBox + event.text : event.text;
            break;
        case Event::Kind::KeyDown:
        case Event::Kind::TypedKey:
            if (guessBox)
                steps.EdeingabeKeyDown(event.key);
            else
                steps.MaskEdSuchwortKeyDown(event.key);
            model.keyDown(guessBox, event.key);
            if (event.kind == Event::Kind::KeyDown)
                break;
            // The box takes the key's character, if it is one it takes; then the key comes up.
            if (typeable(event.box) && Model::takes(event.text)) {
                window.texts[index(event.box)] += event.text;
                modelBox += event.text;
            }
            [[fallthrough]];
        case Event::Kind::KeyUp:
            if (!guessBox)
                break;
            steps.EdeingabeKeyUp(window.texts[index(Control::Edeingabe)]);
            model.guess(model.guessBox);
            break;
        case Event::Kind::Click:
            steps.BTOkClick();
            model.clickOk();
            break;
        case Event::Kind::CloseMessage:
            closedRound = model.messageOpen && model.resetAfterMessage;
            window.messageOpen = false;
            steps.messageClosed();
            model.closeMessage();
            break;
        }
        check(window, steps, model, closedRound, firstOperation, number);
    }
    return 0;
}
