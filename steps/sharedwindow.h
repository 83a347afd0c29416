#pragma once

// One round on two devices, written once below the windows: the device that set the word runs
// the round (its GameSteps over its own window, as at one screen), and SharedControls hands
// every change to that window on to the other device as well, as wire messages. There a
// RemoteWindow shows them in its own window, and the other device's guess keys come back to the
// steps through takeGuessKey. A transport (a relay, a socket) only carries the lines.
//
// What never goes to the other device: the secret-word box's text (wire refuses it), the
// focus, and what each window does for itself (its colours, a click on its OK). The loss
// message names the word, as the rules say, and goes when the round is lost.

#include "canvas.h"
#include "gamecontrols.h"
#include "gamesteps.h"
#include "wire.h"

#include <array>
#include <cstddef>
#include <optional>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hangman {

class SharedControls final : public GameControls {
public:
    // Called with each message's line, in the order of the changes.
    using Send = std::function<void(const std::string& line)>;

    SharedControls(GameControls& local, Send send);

    std::u16string text(Control control) const override;
    void setText(Control control, std::u16string_view text) override;
    void setVisible(Control control, bool visible) override;
    void focus(Control control) override;
    void clickOk() override;
    void showMessage(std::u16string_view text) override;
    Canvas& figure() override;
    Box figureArea() const override;
    bool renewFigure() override;
    void stateChanged() override;

    // The other device has come (back): everything its window shows is sent again, as it stands
    // now, the open message included.
    void resend() const;
    // The message this window showed has been closed here.
    void messageClosed();
    // Runs `changes` on this window alone: nothing of them is sent or kept for sending (the
    // figure made anew in this window's colours, which the other device makes in its own).
    template <typename Changes>
    void locally(Changes&& changes)
    {
        const bool before = std::exchange(sending_, false);
        changes();
        sending_ = before;
    }

private:
    // The local window's canvas, each drawing also sent. The steps draw a rectangle only to
    // clear the figure, which the other device does over its own picture.
    class SharedCanvas final : public Canvas {
    public:
        explicit SharedCanvas(SharedControls& owner);
        void setBrush(Brush brush) override;
        void moveTo(Point to) override;
        void lineTo(Point to) override;
        void ellipse(Box box) override;
        void rectangle(Box box) override;

    private:
        SharedControls& owner_;
    };

    void send(const wire::Message& message) const;
    void keepDrawing(const wire::Message& drawing);

    GameControls& local_;
    Send send_;
    SharedCanvas canvas_{*this};
    // What the other device's window shows, as sent: each control's text and visibility (where
    // set), the drawings since the figure was last cleared, the open message.
    std::array<std::optional<std::u16string>, 6> texts_;
    std::array<std::optional<bool>, 6> shown_;
    std::vector<wire::Message> drawn_;
    std::optional<std::u16string> openMessage_;
    bool sending_ = true;
};

// The most drawings kept since the figure was last cleared, for drawing it anew: far more than a
// round's eleven strokes.
inline constexpr std::size_t kMostDrawings = 256;

class RemoteWindow {
public:
    explicit RemoteWindow(GameControls& window);

    // Shows one message of the device that runs the round in this window; false, and nothing
    // changed, for a line that is no message of that device's (a guess key, anything malformed).
    bool take(std::string_view line);
    bool take(const wire::Message& message);
    // This window's colours or picture have changed: its figure is made anew with what was drawn
    // since the last clearing.
    void figureOutdated();

private:
    void draw(const wire::Message& drawing);

    GameControls& window_;
    std::vector<wire::Message> drawn_;
};

// A line from the other device that is a key of the guess box, handed to the steps as the
// window's own key would be; false, and nothing done, for any other line.
bool takeGuessKey(GameSteps& steps, std::string_view line);

} // namespace hangman
