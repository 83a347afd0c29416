#pragma once

// The relay's command line, read without starting anything:
//
//     hangman-relay [--listen ADDRESS:PORT] [--room-expiry SECONDS] [--max-rooms N] [--nats URL] FOLDER
//
// Besides these, for the tests (not in the usage): --first-message-seconds S, how long a new
// connection has to open or join (10); --idle-seconds S, after how long without a frame from its
// client a WebSocket is closed, having been pinged at half that (30); --max-connections N (50000);
// --nats-beat-seconds S, how often a relay says over NATS that its seats are still there (5;
// three missed and a seat counts as gone).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace relay {

struct Options {
    std::string address = "127.0.0.1";
    std::uint16_t port = 0;
    std::chrono::seconds roomExpiry{180};
    std::size_t maxRooms = 100000;
    std::string natsUrl;
    std::string folder;
    std::chrono::milliseconds firstMessageTimeout{10000};
    std::chrono::milliseconds idleTimeout{30000};
    std::size_t maxConnections = 50000;
    std::chrono::milliseconds natsBeat{5000};
};

struct ReadOptions {
    std::optional<Options> options; // set when the line is right and asks to serve
    bool help = false;
    std::string error;              // what is wrong with the line
};

ReadOptions readOptions(const std::vector<std::string_view>& arguments);
std::string_view usage();

} // namespace relay
