/*
 * Holds the rooms in a map, beside a queue of the times at which they became empty. Entering first
 * clears out expired rooms, then opens or joins; leaving frees the seat and queues the room once
 * both are free; expire works through the queue from its front. Nothing here locks, so calls must
 * not overlap, and the times passed in should not run backwards.
 */
#include "roomregistry.h"

namespace relay {

RoomRegistry::RoomRegistry(std::size_t maxRooms, Clock::duration expiry)
    : maxRooms_(maxRooms)
    , expiry_(expiry)
{
}

bool RoomRegistry::expired(const Room& room, Clock::time_point now) const
{
    return room.empty() && now - room.emptySince >= expiry_;
}

std::variant<RoomRegistry::Entered, CloseCode> RoomRegistry::enter(const Claim& claim, ConnectionId connection,
                                                                     Clock::time_point now)
{
    // Done before the lookup, so that an expired room can be neither joined nor block its name or
    // count towards maxRooms_.
    expire(now);
    auto found = rooms_.find(claim.room);
    if (claim.kind == Claim::Kind::Open) {
        if (found != rooms_.end())
            return CloseCode::RoomExists;
        if (rooms_.size() >= maxRooms_)
            return CloseCode::TooManyRooms;
        Room room;
        room.record = openedRoom(claim);
        room.connections[0] = connection;
        rooms_.emplace(claim.room, std::move(room));
        return Entered{0, kNobody, kNobody};
    }
    if (found == rooms_.end())
        return CloseCode::UnknownRoom;
    Room& room = found->second;
    const auto joined = joinSeat(room.record, claim);
    if (const CloseCode* refused = std::get_if<CloseCode>(&joined))
        return *refused;
    const std::size_t seat = static_cast<std::size_t>(std::get<Claimed>(joined).seat);
    // Read before it is overwritten. The older connection's later leave then no longer matches the
    // seat and changes nothing.
    const ConnectionId displaced = room.connections[seat];
    room.connections[seat] = connection;
    return Entered{static_cast<int>(seat), displaced, room.connections[1 - seat]};
}

ConnectionId RoomRegistry::leave(const std::string& room, int seat, ConnectionId connection, Clock::time_point now)
{
    const auto found = rooms_.find(room);
    if (found == rooms_.end() || seat < 0 || seat > 1)
        return kNobody;
    Room& held = found->second;
    const auto index = static_cast<std::size_t>(seat);
    // Without the kNobody test, a leave with no connection would match a free seat and restart the
    // empty room's expiry.
    if (held.connections[index] != connection || connection == kNobody)
        return kNobody;
    held.connections[index] = kNobody;
    if (held.empty()) {
        held.emptySince = now;
        emptied_.emplace_back(now, room);
    }
    return held.connections[1 - index];
}

ConnectionId RoomRegistry::peerOf(const std::string& room, int seat) const
{
    const auto found = rooms_.find(room);
    // The range is checked before the subtraction, which is unsigned and would wrap for a seat of
    // 2.
    if (found == rooms_.end() || seat < 0 || seat > 1)
        return kNobody;
    return found->second.connections[1 - static_cast<std::size_t>(seat)];
}

std::size_t RoomRegistry::expire(Clock::time_point now)
{
    std::size_t dropped = 0;
    // With an expiry of 60 s, a room emptied at 10, entered at 20 and emptied again at 50 has two
    // entries: the first is skipped at 70, the second drops the room at 110.
    while (!emptied_.empty() && now - emptied_.front().first >= expiry_) {
        const auto found = rooms_.find(emptied_.front().second);
        // Only if it is still the emptiness this entry was made for.
        if (found != rooms_.end() && found->second.empty() && found->second.emptySince == emptied_.front().first
            && expired(found->second, now)) {
            rooms_.erase(found);
            ++dropped;
        }
        emptied_.pop_front();
    }
    return dropped;
}

} // namespace relay
