#include "roomregistry.h"

namespace relay {

bool RoomRegistry::Room::empty() const
{
    for (const std::optional<Seat>& seat : seats)
        if (seat && seat->connection != kNobody)
            return false;
    return true;
}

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
    expire(now);
    auto found = rooms_.find(claim.room);
    if (claim.kind == Claim::Kind::Open) {
        if (found != rooms_.end())
            return CloseCode::RoomExists;
        if (rooms_.size() >= maxRooms_)
            return CloseCode::TooManyRooms;
        Room room;
        room.seats[0] = Seat{claim.seatDigest, connection};
        rooms_.emplace(claim.room, std::move(room));
        return Entered{0, kNobody, kNobody};
    }
    if (found == rooms_.end())
        return CloseCode::UnknownRoom;
    Room& room = found->second;
    int seat = -1;
    for (int index = 0; index < 2; ++index)
        if (room.seats[static_cast<std::size_t>(index)] && room.seats[static_cast<std::size_t>(index)]->digest == claim.seatDigest)
            seat = index;
    if (seat < 0 && !room.seats[1]) {
        room.seats[1] = Seat{claim.seatDigest, kNobody};
        seat = 1;
    }
    if (seat < 0)
        return CloseCode::RoomFull;
    Seat& taken = *room.seats[static_cast<std::size_t>(seat)];
    const ConnectionId displaced = taken.connection;
    taken.connection = connection;
    const std::optional<Seat>& other = room.seats[static_cast<std::size_t>(1 - seat)];
    return Entered{seat, displaced, other ? other->connection : kNobody};
}

ConnectionId RoomRegistry::leave(const std::string& room, int seat, ConnectionId connection, Clock::time_point now)
{
    const auto found = rooms_.find(room);
    if (found == rooms_.end() || seat < 0 || seat > 1)
        return kNobody;
    Room& held = found->second;
    std::optional<Seat>& left = held.seats[static_cast<std::size_t>(seat)];
    if (!left || left->connection != connection)
        return kNobody;
    left->connection = kNobody;
    if (held.empty()) {
        held.emptySince = now;
        emptied_.emplace_back(now, room);
    }
    const std::optional<Seat>& other = held.seats[static_cast<std::size_t>(1 - seat)];
    return other ? other->connection : kNobody;
}

ConnectionId RoomRegistry::peerOf(const std::string& room, int seat) const
{
    const auto found = rooms_.find(room);
    if (found == rooms_.end() || seat < 0 || seat > 1)
        return kNobody;
    const std::optional<Seat>& other = found->second.seats[static_cast<std::size_t>(1 - seat)];
    return other ? other->connection : kNobody;
}

std::size_t RoomRegistry::expire(Clock::time_point now)
{
    std::size_t dropped = 0;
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
