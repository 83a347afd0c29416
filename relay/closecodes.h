#pragma once

// Why the relay closes a room's WebSocket: the code in the close frame, and a few English words
// for whoever reads a browser's network panel. The page tells its player by the code. The table
// of them is in docs/relay.md.

#include <cstdint>
#include <string_view>

namespace relay {

enum class CloseCode : std::uint16_t {
    GoingAway = 1001,      // the relay stops
    TooBig = 1009,         // a message longer than the wire's limit
    BadMessage = 4400,     // not a message the relay forwards, a binary frame, open/join again
    RoomFull = 4403,       // the room has its two seats, and this is neither
    UnknownRoom = 4404,    // join of a room that does not exist (or has expired)
    TooLate = 4408,        // no open or join in time
    RoomExists = 4409,     // open of a room that exists
    SeatTaken = 4410,      // the same seat came back on a newer connection
    TooMany = 4429,        // more messages than the token bucket allows
    TooManyRooms = 4503,   // open while the relay holds its most rooms
    TooSlow = 4507,        // this client reads too slowly: its queue outgrew its bound
};

constexpr std::uint16_t number(CloseCode code)
{
    return static_cast<std::uint16_t>(code);
}

constexpr std::string_view reason(CloseCode code)
{
    switch (code) {
    case CloseCode::GoingAway:
        return "going away";
    case CloseCode::TooBig:
        return "message too big";
    case CloseCode::BadMessage:
        return "bad message";
    case CloseCode::RoomFull:
        return "room full";
    case CloseCode::UnknownRoom:
        return "unknown room";
    case CloseCode::TooLate:
        return "too late";
    case CloseCode::RoomExists:
        return "room exists";
    case CloseCode::SeatTaken:
        return "seat taken over";
    case CloseCode::TooMany:
        return "too many messages";
    case CloseCode::TooManyRooms:
        return "too many rooms";
    case CloseCode::TooSlow:
        return "reading too slowly";
    }
    return "closed";
}

} // namespace relay
