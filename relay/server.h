#pragma once

// The relay's sockets: one listener, whose connections are HTTP/1.1 for the site's files and,
// upgraded at /relay, the rooms' WebSockets. Everything runs on one I/O thread; the answers
// themselves are decided by the code without I/O (staticfiles.h, handshake.h, messages.h, the
// room store).

#include "roomstore.h"
#include "staticfiles.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace relay {

struct ServerSettings {
    std::chrono::milliseconds firstMessageTimeout{10000};
    std::chrono::milliseconds idleTimeout{30000};
    std::size_t maxConnections = 50000;
};

// A connection that can be told the relay stops.
class Stoppable {
public:
    virtual ~Stoppable() = default;
    virtual void stop() = 0;
};

class Server {
public:
    // Listens at once; throws boost::system::system_error when it cannot.
    Server(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& where, StaticFiles& files, RoomStore& rooms,
           ServerSettings settings);
    ~Server();

    boost::asio::ip::tcp::endpoint local() const;
    void start();
    // Takes no more connections, closes the rooms' WebSockets with 1001 and the rest, and calls
    // `finished` once all have gone (or after a few seconds, whatever a client does).
    void stop(std::function<void()> finished);

    // For the connections.
    StaticFiles& files() { return files_; }
    RoomStore& rooms() { return rooms_; }
    const ServerSettings& settings() const { return settings_; }
    bool stopping() const { return stopping_; }
    // A connection counts from here until it is gone. The list holds it weakly, so that nothing
    // of a connection refers back to the server while it goes (its last handlers may go only
    // with the io_context, after the server).
    void enlist(std::weak_ptr<Stoppable> connection);

private:
    void accept();
    void prune();
    void waitForTheLast();

    boost::asio::io_context& io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_;
    boost::asio::steady_timer deadline_;
    StaticFiles& files_;
    RoomStore& rooms_;
    ServerSettings settings_;
    std::vector<std::weak_ptr<Stoppable>> live_;
    std::size_t pruneAt_ = 64;
    bool stopping_ = false;
    std::function<void()> finished_;
    std::chrono::steady_clock::time_point stopDeadline_;
};

} // namespace relay
