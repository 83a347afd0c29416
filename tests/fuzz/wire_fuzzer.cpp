// The two devices' message reader: whatever line it is given, it reads a message only where the
// line is exactly what encode writes for that message (one way to write each), and the other
// device's window takes, line by line, exactly the messages that are changes to a window,
// drawing them on a canvas of its own without fault. And a device playing on two devices, in
// either role, takes any lines without fault, and what it sends back is always a message (never
// the secret-word box's text), whatever the other device sends.

#include "fuzzcheck.h"
#include "onlinegame.h"
#include "pixelcanvas.h"
#include "sharedwindow.h"
#include "wire.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

using namespace hangman;

namespace {

class Window final : public GameControls {
public:
    // A word in the secret-word box, so that a round starts at OK on the device that runs it.
    std::u16string text(Control control) const override { return control == Control::MaskEdSuchwort ? u"Igel" : u""; }
    void setText(Control, std::u16string_view) override {}
    void setVisible(Control, bool) override {}
    void focus(Control) override {}
    void clickOk() override {}
    void showMessage(std::u16string_view) override {}
    Canvas& figure() override { return canvas_; }
    Box figureArea() const override { return {0, 0, canvas_.width(), canvas_.height()}; }
    bool renewFigure() override { return canvas_.renew(kScheme); }
    void stateChanged() override {}

private:
    static constexpr SchemeColours kScheme{{255, 255, 255}, {0, 0, 0}, {192, 192, 192}, {0, 0, 0}};
    PixelCanvas canvas_{64, 96, kScheme};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const std::optional<wire::Message> message = wire::decode(input)) {
        const std::optional<std::string> again = wire::encode(*message);
        FUZZ_CHECK(again.has_value() && *again == input, fuzzcheck::show(input) + " read, but written as " + fuzzcheck::show(again.value_or("(nothing)")));
    }
    Window window;
    RemoteWindow remote(window);
    std::size_t drawings = 0;
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        const std::string_view line = input.substr(start, end - start);
        const std::optional<wire::Message> message = wire::decode(line);
        // The guess keys go the other way; where a device stands is for the devices, not a window.
        const bool key = message && (std::holds_alternative<wire::KeyDown>(*message) || std::holds_alternative<wire::KeyUp>(*message)
                                     || std::holds_alternative<wire::Standing>(*message) || std::holds_alternative<wire::HandOver>(*message));
        const bool drawing = message && (std::holds_alternative<wire::SetBrush>(*message) || std::holds_alternative<wire::MoveTo>(*message)
                                         || std::holds_alternative<wire::LineTo>(*message) || std::holds_alternative<wire::Ellipse>(*message));
        if (message && std::holds_alternative<wire::Clear>(*message))
            drawings = 0;
        const bool expected = message && !key && !(drawing && drawings == kMostDrawings);
        FUZZ_CHECK(remote.take(line) == expected, fuzzcheck::show(line));
        drawings += drawing && expected ? 1 : 0;
        start = end + 1;
    }
    remote.figureOutdated();

    // Both roles, each device opened the room or not: the lines as the other device's, the
    // window's own events in between.
    for (const bool runs : {true, false}) {
        Window own;
        bool sentOnlyMessages = true;
        OnlineGame game(own, 1, runs ? OnlineGame::Role::Runs : OnlineGame::Role::Guesses, runs,
            [&sentOnlyMessages](const std::string& line) {
                const std::optional<wire::Message> sent = wire::decode(line);
                const auto* text = sent ? std::get_if<wire::Text>(&*sent) : nullptr;
                sentOnlyMessages = sentOnlyMessages && sent && !(text && text->control == Control::MaskEdSuchwort);
            },
            [] {});
        game.otherCame();
        for (std::size_t start = 0; start <= input.size();) {
            const std::size_t end = std::min(input.find('\n', start), input.size());
            game.take(input.substr(start, end - start));
            game.BTOkClick();
            game.EdeingabeKeyDown(229);
            game.EdeingabeKeyUp(u"e");
            game.messageClosed();
            start = end + 1;
        }
        FUZZ_CHECK(sentOnlyMessages, "a device sent what is no message, or the word's box: " + fuzzcheck::show(input));
        FUZZ_CHECK(game.round() >= 1, "a round below 1: " + fuzzcheck::show(input));
    }
    return 0;
}
