// One round on two devices: the steps over SharedControls on the device that set the word, each
// line shown at once by a RemoteWindow on the other one, whose guess keys come back. Both
// windows show the same labels, controls, messages and figure pixels, and no line holds the
// secret word before the round is lost.

#include "check.h"
#include "gamesteps.h"
#include "pixelcanvas.h"
#include "sharedwindow.h"
#include "wire.h"

#include <array>
#include <string>
#include <vector>

using hangman::Control;
using hangman::GameSteps;

namespace {

constexpr hangman::SchemeColours kLight{{255, 255, 255}, {0, 0, 0}, {192, 192, 192}, {0, 0, 0}};
constexpr hangman::SchemeColours kDark{{30, 30, 30}, {240, 240, 240}, {60, 60, 60}, {250, 250, 250}};

// A window as a device shows it: its controls' texts and visibility, its messages, its figure.
class Window final : public hangman::GameControls {
public:
    std::array<std::u16string, 6> texts;
    std::array<bool, 6> shown{true, false, false, true, true, true};
    std::vector<std::u16string> messages;
    int statesTold = 0;
    hangman::SchemeColours scheme = kLight;
    hangman::PixelCanvas canvas{185, 305, kLight};

    std::u16string text(Control control) const override { return texts[static_cast<std::size_t>(control)]; }
    void setText(Control control, std::u16string_view value) override { texts[static_cast<std::size_t>(control)] = value; }
    void setVisible(Control control, bool visible) override { shown[static_cast<std::size_t>(control)] = visible; }
    void focus(Control) override {}
    void clickOk() override {}
    void showMessage(std::u16string_view text) override { messages.emplace_back(text); }
    hangman::Canvas& figure() override { return canvas; }
    hangman::Box figureArea() const override { return {0, 0, canvas.width(), canvas.height()}; }
    bool renewFigure() override { return canvas.renew(scheme); }
    void stateChanged() override { ++statesTold; }
};

std::vector<std::uint8_t> pixelsOf(const hangman::PixelCanvas& canvas)
{
    return {canvas.pixels(), canvas.pixels() + canvas.byteCount()};
}

// The two devices, the lines between them delivered at once.
struct TwoDevices {
    Window setter;
    Window guesser;
    std::vector<std::string> lines;
    hangman::RemoteWindow remote{guesser};
    hangman::SharedControls shared{setter, [this](const std::string& line) {
                                       lines.push_back(line);
                                       CHECK(remote.take(line));
                                   }};
    GameSteps steps{shared};

    void startRound(std::u16string_view word)
    {
        setter.texts[static_cast<std::size_t>(Control::MaskEdSuchwort)] = word;
        steps.BTOkClick();
    }
    // A key of the guesser's guess box: its press and its release, as the lines bring them.
    void guess(char16_t character)
    {
        for (const hangman::wire::Message& key : {hangman::wire::Message(hangman::wire::KeyDown{229}),
                                                  hangman::wire::Message(hangman::wire::KeyUp{std::u16string(1, character)})})
            CHECK(hangman::takeGuessKey(steps, hangman::wire::encode(key).value()));
    }
    // Both windows show the same, the secret-word box's text and the messages' closing aside.
    void checkSame() const
    {
        for (const Control control : {Control::LBEingabe, Control::Edeingabe, Control::LbWort, Control::Lbversuche, Control::BTOk})
            CHECK(guesser.texts[static_cast<std::size_t>(control)] == setter.texts[static_cast<std::size_t>(control)]);
        CHECK(guesser.shown == setter.shown);
        CHECK(guesser.messages == setter.messages);
        CHECK_EQUAL(guesser.statesTold, setter.statesTold);
        CHECK(pixelsOf(guesser.canvas) == pixelsOf(setter.canvas));
    }
};

bool holds(const std::string& line, const std::string& word)
{
    return line.find(word) != std::string::npos;
}

} // namespace

TEST_CASE(bothDevicesShowTheSameRoundAndTheWordOnlyAtTheLoss)
{
    TwoDevices devices;
    devices.startRound(u"Anna");
    devices.checkSame();
    CHECK(devices.guesser.texts[static_cast<std::size_t>(Control::MaskEdSuchwort)].empty());
    devices.guess(u'n');
    devices.checkSame();
    CHECK(devices.guesser.texts[static_cast<std::size_t>(Control::LbWort)] == u" _ N N _");
    for (const char16_t miss : std::u16string(u"qwertzuiop")) {
        devices.guess(miss);
        devices.checkSame();
    }
    CHECK(devices.guesser.messages.empty());
    const std::size_t beforeLoss = devices.lines.size();
    devices.guess(u'x');
    devices.checkSame();
    // Every line until the loss message is free of the word, in any case; the loss message names it.
    for (std::size_t at = 0; at < beforeLoss; ++at) {
        const checks::Row row(devices.lines[at]);
        CHECK(!holds(devices.lines[at], "ANNA") && !holds(devices.lines[at], "Anna"));
    }
    CHECK(devices.guesser.messages == std::vector<std::u16string>{u"Verloren! Das richtige wort war: ANNA"});
    // Each device closes its own message; the steps go on when the setter has closed theirs.
    devices.steps.messageClosed();
    devices.checkSame();
    CHECK(devices.guesser.shown[static_cast<std::size_t>(Control::MaskEdSuchwort)]);
}

TEST_CASE(theOtherDevicesFigureIsMadeAnewInItsOwnColours)
{
    TwoDevices devices;
    devices.startRound(u"Igel");
    for (const char16_t miss : std::u16string(u"qwrtzu"))
        devices.guess(miss);
    // Each device changes to the dark scheme by itself: the setter's steps and the guesser's
    // remote window make their figures anew, with the same strokes.
    devices.setter.scheme = kDark;
    devices.steps.figureOutdated();
    devices.guesser.scheme = kDark;
    devices.remote.figureOutdated();
    CHECK(pixelsOf(devices.guesser.canvas) == pixelsOf(devices.setter.canvas));
    // The colours changed: the strokes are there, in the dark scheme's pen on the first surface.
    CHECK(devices.guesser.canvas.pixel(60, 200) == hangman::figureColours(kDark, hangman::Brush::White).pen);
}

TEST_CASE(eachSideTakesOnlyItsOwnLines)
{
    TwoDevices devices;
    devices.startRound(u"Igel");
    const std::size_t before = devices.lines.size();
    // A guess key is no line for the remote window, and a window's change none for the steps.
    CHECK(!devices.remote.take("1 D 65"));
    CHECK(!devices.remote.take("1 U a"));
    CHECK(!devices.remote.take("1 T 4 IGEL"));
    CHECK(!hangman::takeGuessKey(devices.steps, "1 T 2  _"));
    CHECK(!hangman::takeGuessKey(devices.steps, "1 D"));
    CHECK_EQUAL(devices.lines.size(), before);
    devices.checkSame();
    // A flood of drawings is bounded: the remote window keeps no more than its most.
    hangman::RemoteWindow flooded(devices.guesser);
    std::size_t taken = 0;
    for (std::size_t at = 0; at < hangman::kMostDrawings + 10; ++at)
        taken += flooded.take("1 M 1 1") ? 1U : 0U;
    CHECK_EQUAL(taken, hangman::kMostDrawings);
}
