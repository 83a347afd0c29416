#pragma once

// What two devices playing one round say to each other, written once below the windows: the
// device that runs the round tells the other one each change to its window, and the other one
// tells it the guess box's keys. One message is one line of UTF-8 text, at most kMaxBytes long:
//
//     1 T <control> <text>     a label's or the guess box's text (never the secret-word box's)
//     1 V <control> <0|1>      a control hidden or shown
//     1 B <0|1>                the figure's brush: the first surface's (0) or the window's (1)
//     1 M <x> <y>              the figure's pen moved
//     1 L <x> <y>              a line from the pen to the point, which is left out
//     1 E <l> <t> <r> <b>      an ellipse in its box
//     1 C                      the figure cleared, its whole picture in the window's colour
//     1 X <text>               a message box
//     1 S                      the window shows a new state of the round (for a screen reader)
//     1 D <key>                the guess box's key pressed (its key code)
//     1 U <text>               the guess box's key released, with what the box held then
//     1 A <round> <0|1>        where this device stands: the number of its round, and whether it
//                              runs that round (1) or guesses in it (0); said when the other
//                              device comes (back)
//     1 N <round>              the round is over: the other device runs the round of this number
//
// "1" is the format's version. A control is its number in hangman::Control; numbers are decimal
// without a sign but for a minus; fields are one blank apart; a text runs to the message's end.
// A message that is not exactly one of these is refused whole.

#include "canvas.h"
#include "gamecontrols.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace hangman::wire {

// Longer than the pattern of any word a person types, shorter than what a relay should hold.
inline constexpr std::size_t kMaxBytes = 128 * 1024;
// The figure's coordinates are within a few hundred; these are far beyond.
inline constexpr int kMaxCoordinate = 100000;
// Rounds are counted from 1; two players would play one a second for 68 years to reach this.
inline constexpr int kMaxRound = 2147483647;

struct Text {
    Control control;
    std::u16string text;
    friend bool operator==(const Text&, const Text&) = default;
};
struct Shown {
    Control control;
    bool shown;
    friend bool operator==(const Shown&, const Shown&) = default;
};
struct SetBrush {
    Brush brush;
    friend bool operator==(const SetBrush&, const SetBrush&) = default;
};
struct MoveTo {
    Point to;
    friend bool operator==(const MoveTo&, const MoveTo&) = default;
};
struct LineTo {
    Point to;
    friend bool operator==(const LineTo&, const LineTo&) = default;
};
struct Ellipse {
    Box box;
    friend bool operator==(const Ellipse&, const Ellipse&) = default;
};
struct Clear {
    friend bool operator==(const Clear&, const Clear&) = default;
};
struct ShowMessage {
    std::u16string text;
    friend bool operator==(const ShowMessage&, const ShowMessage&) = default;
};
struct StateChanged {
    friend bool operator==(const StateChanged&, const StateChanged&) = default;
};
struct KeyDown {
    std::uint16_t key;
    friend bool operator==(const KeyDown&, const KeyDown&) = default;
};
struct KeyUp {
    std::u16string boxText;
    friend bool operator==(const KeyUp&, const KeyUp&) = default;
};
struct Standing {
    int round;
    bool runs;
    friend bool operator==(const Standing&, const Standing&) = default;
};
struct HandOver {
    int round;
    friend bool operator==(const HandOver&, const HandOver&) = default;
};

using Message = std::variant<Text, Shown, SetBrush, MoveTo, LineTo, Ellipse, Clear, ShowMessage, StateChanged, KeyDown, KeyUp, Standing,
    HandOver>;

// The message's line; nothing for one that cannot be sent: longer than kMaxBytes, a text of the
// secret-word box, a coordinate or control out of range, or a text that is no UTF-16.
std::optional<std::string> encode(const Message& message);
// The message a line holds; nothing for any line that encode would not write.
std::optional<Message> decode(std::string_view line);

} // namespace hangman::wire
