/*
 * Keeps the rooms' state in registry_ and the way to reach each seated connection in links_, keyed
 * by connection id. A successful enter fills both and hands out the ticket by which forward and
 * leave later find the other seat; a timer that arms itself again drops expired rooms. There is no
 * mutex, so the calls and the timer's handler must share one thread.
 */
#include "localrooms.h"

#include <algorithm>

namespace relay {

// The sweep's interval is half the expiry, held between 100 ms and 10 s: an expiry of 6 s gives 3
// s, one of 60 s gives 10 s.
LocalRooms::LocalRooms(boost::asio::io_context& io, std::size_t maxRooms, std::chrono::seconds expiry)
    : registry_(maxRooms, expiry)
    , sweep_(io)
    // Expired rooms are also dropped whenever a room is entered; the sweep only gives their
    // memory back on a relay that nobody enters.
    , sweepEvery_(std::clamp<std::chrono::steady_clock::duration>(expiry / 2, std::chrono::milliseconds(100),
                                                                  std::chrono::seconds(10)))
{
    sweepLater();
}

void LocalRooms::sweepLater()
{
    sweep_.expires_after(sweepEvery_);
    sweep_.async_wait([this](const boost::system::error_code& error) {
        // Cancelling cannot recall a handler that is already queued without an error, so stopped_
        // is checked as well.
        if (error || stopped_)
            return;
        registry_.expire(std::chrono::steady_clock::now());
        sweepLater();
    });
}

ConnectionId LocalRooms::connectionId()
{
    return next_++;
}

// Null for an unknown id and for a connection already destroyed, since links_ holds weak pointers;
// callers must test the result.
std::shared_ptr<SeatLink> LocalRooms::link(ConnectionId connection) const
{
    const auto found = links_.find(connection);
    return found == links_.end() ? nullptr : found->second.lock();
}

void LocalRooms::enter(const Claim& claim, ConnectionId connection, std::weak_ptr<SeatLink> seatLink,
                       std::function<void(EnterResult)> done)
{
    EnterResult result;
    if (stopped_) {
        result.refused = CloseCode::GoingAway;
        done(std::move(result));
        return;
    }
    const auto entered = registry_.enter(claim, connection, std::chrono::steady_clock::now());
    if (const CloseCode* refused = std::get_if<CloseCode>(&entered)) {
        result.refused = *refused;
        done(std::move(result));
        return;
    }
    const RoomRegistry::Entered& seat = std::get<RoomRegistry::Entered>(entered);
    links_[connection] = std::move(seatLink);
    if (seat.displaced != kNobody) {
        if (const auto old = link(seat.displaced))
            old->displaced();
        links_.erase(seat.displaced);
    }
    result.ticket = Ticket{claim.room, seat.seat, connection};
    result.peerPresent = seat.peer != kNobody;
    // The entering side gets its ticket before the other seat hears of it and may start sending.
    done(std::move(result));
    if (const auto other = link(seat.peer))
        other->peer(true);
}

void LocalRooms::forward(const Ticket& ticket, std::shared_ptr<const std::string> message)
{
    if (const auto other = link(registry_.peerOf(ticket.room, ticket.seat)))
        other->deliver(std::move(message));
}

void LocalRooms::leave(const Ticket& ticket)
{
    const ConnectionId other = registry_.leave(ticket.room, ticket.seat, ticket.connection, std::chrono::steady_clock::now());
    links_.erase(ticket.connection);
    if (const auto link = this->link(other))
        link->peer(false);
}

void LocalRooms::stop()
{
    stopped_ = true;
    sweep_.cancel();
}

} // namespace relay
