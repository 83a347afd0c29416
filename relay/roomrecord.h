#pragma once

// A room as the relays share it: its two seats' digests, each with the number of times it has
// been claimed (its generation), so that of two connections of one seat the newer is known
// everywhere. Kept as the value of the room's key in NATS (natsrooms.h); who may take which
// seat is decided here, for the rooms in this process's memory too (roomregistry.h).
//
//     1 <digest hex> <generation> [<digest hex> <generation>]

#include "closecodes.h"
#include "messages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace relay {

struct SeatRecord {
    std::string digest;   // the seat's SHA-256, 32 bytes
    std::uint64_t generation = 1;
    friend bool operator==(const SeatRecord&, const SeatRecord&) = default;
};

struct RoomRecord {
    std::array<std::optional<SeatRecord>, 2> seats;
    friend bool operator==(const RoomRecord&, const RoomRecord&) = default;
};

struct Claimed {
    int seat;
    std::uint64_t generation;
    friend bool operator==(const Claimed&, const Claimed&) = default;
};

// A new room with the opener's seat (an open's claim).
RoomRecord openedRoom(const Claim& claim);
// A join: the seat's own (its generation one more), else the second seat if there is none yet;
// the record is changed so. RoomFull when both seats are others'.
std::variant<Claimed, CloseCode> joinSeat(RoomRecord& record, const Claim& claim);

std::string encodeRecord(const RoomRecord& record);
// Nothing for anything encodeRecord does not write.
std::optional<RoomRecord> decodeRecord(std::string_view text);

} // namespace relay
