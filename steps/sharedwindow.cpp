/*
 * Mirrors one window onto another device. A change made through SharedControls or its canvas acts
 * on the local window and, where the far side needs it, goes out as a wire line; what was sent is
 * also remembered, so that resend can rebuild the far window. There RemoteWindow decodes the lines
 * and plays them into its own window, keeping the drawings since the last Clear for a redraw.
 * Guess keys come back through takeGuessKey, which hands them to the steps.
 */
#include "sharedwindow.h"

#include "gallows.h"

#include <type_traits>
#include <utility>
#include <variant>

namespace hangman {

SharedControls::SharedControls(GameControls& local, Send send)
    : local_(local)
    , send_(std::move(send))
{
}

void SharedControls::send(const wire::Message& message) const
{
    if (!sending_)
        return;
    // What cannot be sent (the secret-word box's text) stays on this device.
    if (const std::optional<std::string> line = wire::encode(message))
        send_(*line);
}

std::u16string SharedControls::text(Control control) const
{
    return local_.text(control);
}

void SharedControls::setText(Control control, std::u16string_view text)
{
    local_.setText(control, text);
    // The secret word is left out of the kept texts, so resend cannot repeat it. The send below
    // still gets it, but wire::encode refuses it and no line goes out.
    if (control != Control::MaskEdSuchwort)
        texts_[static_cast<std::size_t>(control)] = std::u16string(text);
    send(wire::Text{control, std::u16string(text)});
}

void SharedControls::setVisible(Control control, bool visible)
{
    local_.setVisible(control, visible);
    shown_[static_cast<std::size_t>(control)] = visible;
    send(wire::Shown{control, visible});
}

void SharedControls::focus(Control control)
{
    local_.focus(control);
}

void SharedControls::clickOk()
{
    local_.clickOk();
}

void SharedControls::showMessage(std::u16string_view text)
{
    // Remembered and sent before the local box opens: should that call return only once the box is
    // closed, the other device would otherwise get the message late.
    openMessage_ = std::u16string(text);
    send(wire::ShowMessage{std::u16string(text)});
    local_.showMessage(text);
}

Canvas& SharedControls::figure()
{
    return canvas_;
}

Box SharedControls::figureArea() const
{
    return local_.figureArea();
}

bool SharedControls::renewFigure()
{
    return local_.renewFigure();
}

void SharedControls::stateChanged()
{
    local_.stateChanged();
    send(wire::StateChanged{});
}

void SharedControls::resend() const
{
    for (std::size_t at = 0; at < shown_.size(); ++at) {
        const auto control = static_cast<Control>(at);
        if (shown_[at])
            send(wire::Shown{control, *shown_[at]});
        if (texts_[at])
            send(wire::Text{control, *texts_[at]});
    }
    // Needed because drawn_ holds only what followed the last clearing. It also makes the receiver
    // drop the drawings it kept, which would otherwise be doubled.
    send(wire::Clear{});
    for (const wire::Message& drawing : drawn_)
        send(drawing);
    // Comes after the texts and drawings, so that the receiver's stateChanged finds them in place.
    send(wire::StateChanged{});
    if (openMessage_)
        send(wire::ShowMessage{*openMessage_});
}

void SharedControls::messageClosed()
{
    openMessage_.reset();
}

void SharedControls::keepDrawing(const wire::Message& drawing)
{
    // Leaving before drawn_ is touched keeps a redraw run through locally from adding the same
    // strokes a second time.
    if (!sending_)
        return;
    // Clear empties the list and is not stored itself. Brush changes and pen moves count towards
    // kMostDrawings like strokes; once 256 are kept, a further drawing is sent but not kept.
    if (std::holds_alternative<wire::Clear>(drawing))
        drawn_.clear();
    else if (drawn_.size() < kMostDrawings)
        drawn_.push_back(drawing);
    send(drawing);
}

SharedControls::SharedCanvas::SharedCanvas(SharedControls& owner)
    : owner_(owner)
{
}

void SharedControls::SharedCanvas::setBrush(Brush brush)
{
    owner_.local_.figure().setBrush(brush);
    owner_.keepDrawing(wire::SetBrush{brush});
}

void SharedControls::SharedCanvas::moveTo(Point to)
{
    owner_.local_.figure().moveTo(to);
    owner_.keepDrawing(wire::MoveTo{to});
}

void SharedControls::SharedCanvas::lineTo(Point to)
{
    owner_.local_.figure().lineTo(to);
    owner_.keepDrawing(wire::LineTo{to});
}

void SharedControls::SharedCanvas::ellipse(Box box)
{
    owner_.local_.figure().ellipse(box);
    owner_.keepDrawing(wire::Ellipse{box});
}

void SharedControls::SharedCanvas::rectangle(Box box)
{
    owner_.local_.figure().rectangle(box);
    // The box is not passed on: the receiver clears its own figureArea instead.
    owner_.keepDrawing(wire::Clear{});
}

RemoteWindow::RemoteWindow(GameControls& window)
    : window_(window)
{
}

bool RemoteWindow::take(std::string_view line)
{
    const std::optional<wire::Message> message = wire::decode(line);
    return message && take(*message);
}

bool RemoteWindow::take(const wire::Message& message)
{
    return std::visit([this, &message](const auto& part) {
        using Part = std::decay_t<decltype(part)>;
        if constexpr (std::is_same_v<Part, wire::Text>) {
            window_.setText(part.control, part.text);
        } else if constexpr (std::is_same_v<Part, wire::Shown>) {
            window_.setVisible(part.control, part.shown);
        } else if constexpr (std::is_same_v<Part, wire::ShowMessage>) {
            window_.showMessage(part.text);
        } else if constexpr (std::is_same_v<Part, wire::StateChanged>) {
            window_.stateChanged();
        } else if constexpr (std::is_same_v<Part, wire::Clear>) {
            drawn_.clear();
            draw(message);
        } else if constexpr (std::is_same_v<Part, wire::KeyDown> || std::is_same_v<Part, wire::KeyUp>
                             || std::is_same_v<Part, wire::Standing> || std::is_same_v<Part, wire::HandOver>) {
            return false; // the other way round, or the devices' own
        } else {
            // Tested before drawing, so a refused message leaves both the picture and the list
            // unchanged.
            if (drawn_.size() == kMostDrawings)
                return false;
            drawn_.push_back(message);
            draw(message);
        }
        return true;
    }, message);
}

void RemoteWindow::draw(const wire::Message& drawing)
{
    Canvas& canvas = window_.figure();
    if (const auto* brush = std::get_if<wire::SetBrush>(&drawing))
        canvas.setBrush(brush->brush);
    else if (const auto* move = std::get_if<wire::MoveTo>(&drawing))
        canvas.moveTo(move->to);
    else if (const auto* line = std::get_if<wire::LineTo>(&drawing))
        canvas.lineTo(line->to);
    else if (const auto* ellipse = std::get_if<wire::Ellipse>(&drawing))
        canvas.ellipse(ellipse->box);
    else if (std::holds_alternative<wire::Clear>(drawing))
        clearFigure(canvas, window_.figureArea());
}

void RemoteWindow::figureOutdated()
{
    if (!window_.renewFigure())
        return;
    // Calls draw rather than take, which would append to drawn_ while this loop walks it.
    for (const wire::Message& drawing : drawn_)
        draw(drawing);
}

// True says only that the line was a key and was passed on. For example, "1 D 65" calls
// EdeingabeKeyDown(65), while "1 C" decodes but gives false.
bool takeGuessKey(GameSteps& steps, std::string_view line)
{
    const std::optional<wire::Message> message = wire::decode(line);
    if (!message)
        return false;
    if (const auto* down = std::get_if<wire::KeyDown>(&*message)) {
        steps.EdeingabeKeyDown(down->key);
        return true;
    }
    if (const auto* up = std::get_if<wire::KeyUp>(&*message)) {
        steps.EdeingabeKeyUp(up->boxText);
        return true;
    }
    return false;
}

} // namespace hangman
