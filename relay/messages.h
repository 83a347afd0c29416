#pragma once

// What a client says to the relay, read without any I/O: the first message of a connection,
// which claims a seat in a room, and every later one, which the relay only checks and forwards.
//
//     1 open <room> <seat>    makes the room, with this device's seat in it
//     1 join <room> <seat>    takes a seat in the room: the device's own again, or the second
//
// <room> and <seat> are 32 lowercase hex digits each (128 random bits the page makes). The seat
// is the device's secret for coming back; the relay keeps only its digest. The relay itself
// says only "1 peer 1" and "1 peer 0": whether the room's other seat has a connection; and
// "1 pong" to a seated client's "1 ping", which goes no further: a page that has heard nothing
// for a while asks, to learn whether its connection still carries anything (a phone that moved
// to another network keeps a dead one open for minutes, and a round may be quiet that long).

#include <optional>
#include <string>
#include <string_view>

namespace relay {

inline constexpr std::size_t kIdLength = 32;

struct Claim {
    enum class Kind { Open, Join };
    Kind kind;
    std::string room;
    // The seat's SHA-256 (32 bytes), never the seat itself.
    std::string seatDigest;
    friend bool operator==(const Claim&, const Claim&) = default;
};

// Exactly 32 lowercase hex digits.
bool isId(std::string_view text);
// The claim a first message makes; nothing for anything else.
std::optional<Claim> readFirst(std::string_view message);
// Whether a later message goes on to the other seat: one the wire format reads (steps/wire.h),
// never a claim again.
bool forwardable(std::string_view message);
// The relay's own message: whether the other seat has a connection now.
std::string_view presence(bool present);
// A seated client's question whether its connection carries, and the relay's answer.
inline constexpr std::string_view kPing = "1 ping";
inline constexpr std::string_view kPong = "1 pong";

} // namespace relay
