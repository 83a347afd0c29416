#pragma once

// The rooms in NATS, so that the two seats of a room may be served by different relay processes
// behind any load balancer, with no sticky sessions (docs/relay.md):
//
// - the rooms in a JetStream key-value bucket, `hangman-rooms`: key the room, value its record
//   (roomrecord.h); open is a create, join a read and a compare-and-set update (a lost race
//   reads again); the bucket's age limit is the room expiry, and each relay writes the rooms it
//   holds a connected seat of anew well within it;
// - each seat's messages on `hangman.<room>.<seat>`, which the relay holding the seat listens
//   to, and each seat's presence on `hangman.<room>.presence` (presence.h): hello when it comes,
//   answered by the other seat's relay, a beat every few seconds, gone when it goes; a relay
//   that died is noticed when its beats stop.
//
// NATS calls block, so none runs on the I/O thread: the claims on a few threads of their own,
// the publishing of messages in order on one, the library's own threads for what comes in; every
// link is called from those, and hands the call on to its connection's executor.

#include "presence.h"
#include "roomstore.h"

#include <nats/nats.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace relay {

class NatsRooms final : public RoomStore {
public:
    struct Settings {
        std::string url;
        std::size_t maxRooms = 100000;
        std::chrono::seconds expiry{180};
        // How often each seat's relay says it is still there; three missed and it counts as gone.
        std::chrono::milliseconds beat{5000};
    };

    // Connects and binds the bucket (making it if there is none); throws std::runtime_error
    // saying what failed.
    NatsRooms(boost::asio::io_context& io, Settings settings);
    ~NatsRooms() override;
    NatsRooms(const NatsRooms&) = delete;
    NatsRooms& operator=(const NatsRooms&) = delete;

    ConnectionId connectionId() override;
    void enter(const Claim& claim, ConnectionId connection, std::weak_ptr<SeatLink> link,
               std::function<void(EnterResult)> done) override;
    void forward(const Ticket& ticket, std::shared_ptr<const std::string> message) override;
    void leave(const Ticket& ticket) override;
    void stop() override;

    struct Seat;

private:
    // Jobs run in order of posting, on one thread or a few.
    class Worker {
    public:
        explicit Worker(std::size_t threads);
        ~Worker();
        void post(std::function<void()> job);
        // Runs what is queued, then ends the threads.
        void finish();

    private:
        std::mutex mutex_;
        std::condition_variable wake_;
        std::deque<std::function<void()>> jobs_;
        bool finishing_ = false;
        std::vector<std::thread> threads_;
    };

    EnterResult claim(const Claim& claim, ConnectionId connection, std::weak_ptr<SeatLink> link);
    void subscribe(const std::shared_ptr<Seat>& seat);
    void unsubscribe(const std::shared_ptr<Seat>& seat);
    void touch(const std::string& room);
    void beatLater();
    void beat();
    void publish(const std::string& subject, std::string_view data);
    std::string token(ConnectionId connection) const;

    static void onMessage(natsConnection*, natsSubscription*, natsMsg* message, void* closure);
    static void onPresence(natsConnection*, natsSubscription*, natsMsg* message, void* closure);
    static void onComplete(void* closure);
    void heard(const std::shared_ptr<Seat>& seat, const Presence& presence, const char* reply);

    Settings settings_;
    std::string relayId_;
    natsConnection* connection_ = nullptr;
    jsCtx* jetStream_ = nullptr;
    kvStore* bucket_ = nullptr;
    std::atomic<ConnectionId> next_{1};

    std::mutex mutex_; // guards what follows
    std::unordered_map<ConnectionId, std::shared_ptr<Seat>> seats_;
    std::unordered_map<std::string, int> roomSeats_; // local seats of each room
    bool stopped_ = false;

    boost::asio::steady_timer beats_;
    unsigned beatCount_ = 0;
    Worker claims_{4};
    Worker sends_{1};
};

} // namespace relay
