#pragma once

// Where the rooms live, as a connection sees it: it claims a seat, hands over what its client
// says, and says when it has gone; the store calls it back with what reaches the seat. The rooms
// live in this process's memory (LocalRooms) or in NATS, shared by every relay behind a load
// balancer (NatsRooms). Every call may be answered later and from another thread: NATS blocks,
// so its calls run off the I/O thread. A SeatLink therefore hands each call on to its own
// connection's executor, and `done` is called exactly once, from any thread.

#include "closecodes.h"
#include "messages.h"
#include "roomregistry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace relay {

// A connection's side, called by the store.
class SeatLink {
public:
    virtual ~SeatLink() = default;
    // Whether the room's other seat has a connection now.
    virtual void peer(bool present) = 0;
    // A message from the other seat, verbatim.
    virtual void deliver(std::shared_ptr<const std::string> message) = 0;
    // The same seat came back on a newer connection: this one is to close (4410).
    virtual void displaced() = 0;
};

// The seat a connection holds, as the store gave it.
struct Ticket {
    std::string room;
    int seat = 0;
    ConnectionId connection = kNobody;
};

struct EnterResult {
    std::optional<CloseCode> refused;   // set: the claim is refused with this code
    Ticket ticket;
    bool peerPresent = false;
};

class RoomStore {
public:
    virtual ~RoomStore() = default;
    // A new connection's number, never kNobody, unique in this process.
    virtual ConnectionId connectionId() = 0;
    // Claims the seat for the link; the store keeps the link only weakly.
    virtual void enter(const Claim& claim, ConnectionId connection, std::weak_ptr<SeatLink> link,
                       std::function<void(EnterResult)> done)
        = 0;
    // Hands a message of the seat on to the other seat, if it has a connection; else drops it.
    virtual void forward(const Ticket& ticket, std::shared_ptr<const std::string> message) = 0;
    // The seat's connection has gone.
    virtual void leave(const Ticket& ticket) = 0;
    // The relay stops: nothing more is answered.
    virtual void stop() = 0;
};

} // namespace relay
