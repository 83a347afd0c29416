#pragma once

// The rooms and their two seats, with every decision the relay makes about them, and no I/O: who
// may open or join, which connection a seat has, whom a message goes to, who must hear that the
// other seat came or went, and when an empty room is gone. Connections are numbers here; the
// clock is passed in.

#include "closecodes.h"
#include "messages.h"
#include "roomrecord.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

namespace relay {

using ConnectionId = std::uint64_t;
// No connection.
inline constexpr ConnectionId kNobody = 0;

class RoomRegistry {
public:
    using Clock = std::chrono::steady_clock;

    // What entering a room did.
    struct Entered {
        int seat;                 // 0: the seat that opened the room, 1: the second
        ConnectionId displaced;   // the seat's older connection, to be closed (4410), or kNobody
        ConnectionId peer;        // the other seat's connection, to be told "1 peer 1", or kNobody
    };

    // `expiry`: how long a room with no connected seat is kept for a device to come back.
    RoomRegistry(std::size_t maxRooms, Clock::duration expiry);

    // The connection claims a seat (see messages.h); a refusal is the connection's close code.
    std::variant<Entered, CloseCode> enter(const Claim& claim, ConnectionId connection, Clock::time_point now);
    // The connection has gone. The other seat's connection, to be told "1 peer 0", or kNobody;
    // nothing changes for a connection that no longer holds the seat (it was displaced).
    ConnectionId leave(const std::string& room, int seat, ConnectionId connection, Clock::time_point now);
    // The other seat's connection, which a message from this seat goes to, or kNobody.
    ConnectionId peerOf(const std::string& room, int seat) const;
    // Drops the rooms that have had no connected seat for the expiry; says how many.
    std::size_t expire(Clock::time_point now);
    std::size_t size() const { return rooms_.size(); }

private:
    struct Room {
        RoomRecord record;
        std::array<ConnectionId, 2> connections{kNobody, kNobody};
        // Since when neither seat has a connection (meaningless while one has).
        Clock::time_point emptySince;
        bool empty() const { return connections[0] == kNobody && connections[1] == kNobody; }
    };
    bool expired(const Room& room, Clock::time_point now) const;

    std::size_t maxRooms_;
    Clock::duration expiry_;
    std::unordered_map<std::string, Room> rooms_;
    // Rooms in the order they became empty: with one expiry for all, the order they expire in.
    // An entry whose room has been entered since is stale and skipped.
    std::deque<std::pair<Clock::time_point, std::string>> emptied_;
};

} // namespace relay
