#pragma once

// The rooms in this process's memory: a RoomRegistry on the I/O thread, with the links of the
// connections it names. Every call comes from the I/O thread; the links and `done` are called
// straight away (a SeatLink hands its calls on to its connection's executor anyway).

#include "roomregistry.h"
#include "roomstore.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <unordered_map>

namespace relay {

class LocalRooms final : public RoomStore {
public:
    LocalRooms(boost::asio::io_context& io, std::size_t maxRooms, std::chrono::seconds expiry);

    ConnectionId connectionId() override;
    void enter(const Claim& claim, ConnectionId connection, std::weak_ptr<SeatLink> link,
               std::function<void(EnterResult)> done) override;
    void forward(const Ticket& ticket, std::shared_ptr<const std::string> message) override;
    void leave(const Ticket& ticket) override;
    void stop() override;

private:
    std::shared_ptr<SeatLink> link(ConnectionId connection) const;
    void sweepLater();

    RoomRegistry registry_;
    std::unordered_map<ConnectionId, std::weak_ptr<SeatLink>> links_;
    ConnectionId next_ = 1;
    boost::asio::steady_timer sweep_;
    std::chrono::steady_clock::duration sweepEvery_;
    bool stopped_ = false;
};

} // namespace relay
