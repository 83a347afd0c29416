// hangman-relay: the browser edition's site and the rooms of two devices on one origin.
// See options.h for the command line and docs/relay.md for the protocol.

#include "localrooms.h"
#include "natsrooms.h"
#include "options.h"
#include "server.h"
#include "staticfiles.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/signal_set.hpp>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace {

// 50,000 connections need as many descriptors; the soft limit is usually 1,024. Raised as far
// as the hard limit lets it; the connections taken are as many as then fit, so that one over
// them is refused as the most connections are, not lost to a failing accept.
std::size_t connectionsThatFit(std::size_t connections)
{
    constexpr rlim_t kForTheRest = 64; // the listening socket, the files, NATS
    struct rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return connections;
    const rlim_t wanted = static_cast<rlim_t>(connections) + kForTheRest;
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= wanted ? wanted : limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0 || ::getrlimit(RLIMIT_NOFILE, &limit) != 0)
            return connections;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted)
        return connections;
    return limit.rlim_cur > kForTheRest ? static_cast<std::size_t>(limit.rlim_cur - kForTheRest) : 1;
}

std::string shown(const boost::asio::ip::tcp::endpoint& endpoint)
{
    const std::string address = endpoint.address().to_string();
    return "http://" + (endpoint.address().is_v6() ? "[" + address + "]" : address) + ":" + std::to_string(endpoint.port()) + "/";
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const relay::ReadOptions read = relay::readOptions(arguments);
    if (read.help) {
        std::cout << relay::usage();
        return EXIT_SUCCESS;
    }
    if (!read.options) {
        std::cerr << "hangman-relay: " << read.error << "\n" << relay::usage();
        return 2;
    }
    const relay::Options& options = *read.options;
    std::error_code failed;
    const std::filesystem::path folder = std::filesystem::absolute(options.folder, failed);
    if (failed || !std::filesystem::is_regular_file(folder / "index.html", failed)) {
        std::cerr << "hangman-relay: " << folder.string() << " holds no index.html\n";
        return EXIT_FAILURE;
    }
    boost::system::error_code bad;
    const auto address = boost::asio::ip::make_address(options.address, bad);
    if (bad) {
        std::cerr << "hangman-relay: " << options.address << " is no IP address\n" << relay::usage();
        return 2;
    }
    const std::size_t maxConnections = connectionsThatFit(options.maxConnections);

    boost::asio::io_context io(1);
    std::string served = folder.lexically_normal().string();
    while (served.size() > 1 && served.back() == '/')
        served.pop_back();
    relay::StaticFiles files(served);
    std::unique_ptr<relay::RoomStore> rooms;
    if (options.natsUrl.empty()) {
        rooms = std::make_unique<relay::LocalRooms>(io, options.maxRooms, options.roomExpiry);
    } else {
        try {
            rooms = std::make_unique<relay::NatsRooms>(
                io, relay::NatsRooms::Settings{options.natsUrl, options.maxRooms, options.roomExpiry, options.natsBeat});
        } catch (const std::runtime_error& error) {
            std::cerr << "hangman-relay: " << error.what() << "\n";
            return EXIT_FAILURE;
        }
    }
    std::unique_ptr<relay::Server> server;
    try {
        server = std::make_unique<relay::Server>(io, boost::asio::ip::tcp::endpoint(address, options.port), files, *rooms,
                                                 relay::ServerSettings{options.firstMessageTimeout, options.idleTimeout,
                                                                       maxConnections});
    } catch (const boost::system::system_error& error) {
        std::cerr << "hangman-relay: cannot listen on " << options.address << ":" << options.port << ": "
                  << error.code().message() << "\n";
        return EXIT_FAILURE;
    }
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code& error, int) {
        if (!error)
            server->stop([&io] { io.stop(); });
    });
    server->start();
    // The tests and scripts/play read the first line for the address.
    std::cout << shown(server->local()) << "\n" << files.folder().string() << std::endl;
    io.run();
    return EXIT_SUCCESS;
}
