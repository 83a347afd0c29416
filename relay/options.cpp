/*
 * Turns the command line into Options, or into the reason it is refused. readOptions goes through
 * the arguments once, left to right, and has numbers and addresses checked by small parsers that
 * accept a text only as a whole and within range. The first error ends the reading, and an option
 * given twice keeps its later value. The options are handed out only at the very end, so a caller
 * never sees them half filled.
 */
#include "options.h"

#include <charconv>
#include <cmath>

namespace relay {
namespace {

// from_chars stops at the first character that does not fit, so end must be the text's end: "80x"
// is refused. Overflow is an error and does not wrap, so 70000 is no port.
template <typename Number>
std::optional<Number> whole(std::string_view text, Number least, Number most)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

std::optional<std::chrono::milliseconds> seconds(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", and a NaN would pass both comparisons, hence
    // isfinite.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0
        || value > 86400)
        return std::nullopt;
    // Rounded up, so that no accepted value becomes zero: 0.0001 s gives 1 ms, 2.5 s gives 2500.
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(value * 1000)));
}

// ADDRESS:PORT, the address an IPv4 one or an IPv6 one in brackets.
bool listen(std::string_view text, Options& options)
{
    // The last colon, since an IPv6 address has its own: "[::1]:80" splits into "[::1]" and "80".
    const std::size_t colon = text.rfind(':');
    // Refusing ":80" here also means that front() below never meets an empty address.
    if (colon == std::string_view::npos || colon == 0)
        return false;
    std::string_view address = text.substr(0, colon);
    if (address.front() == '[') {
        if (address.size() < 3 || address.back() != ']')
            return false;
        address = address.substr(1, address.size() - 2);
    } else if (address.find(':') != std::string_view::npos) {
        // Without brackets "::1:80" could end in a port or in one more group of the address.
        return false;
    }
    const std::optional<std::uint16_t> port = whole<std::uint16_t>(text.substr(colon + 1), 0, 65535);
    if (!port)
        return false;
    // Set only once both parts are right; whether the address is a real one is not checked here.
    options.address = std::string(address);
    options.port = *port;
    return true;
}

} // namespace

// The defaults are written out as text, so a change to them in Options needs one here.
std::string_view usage()
{
    return "usage: hangman-relay [--listen ADDRESS:PORT] [--room-expiry SECONDS] [--max-rooms N] [--nats URL] FOLDER\n"
           "\n"
           "Serves the browser edition's FOLDER and the rooms of two devices playing one round\n"
           "(WebSockets at /relay) on one origin. Prints the address (http://ADDRESS:PORT/) and the\n"
           "folder, each on a line of its own, once it takes connections; SIGTERM or Ctrl+C ends it.\n"
           "\n"
           "  --listen ADDRESS:PORT   where to listen (default 127.0.0.1:0, port 0 a free one;\n"
           "                          an IPv6 address in brackets)\n"
           "  --room-expiry SECONDS   how long a room without a connected device is kept (default 180)\n"
           "  --max-rooms N           the most rooms at once (default 100000)\n"
           "  --nats URL              keep the rooms in NATS (JetStream), shared by every relay\n"
           "                          started with the same URL\n";
}

ReadOptions readOptions(const std::vector<std::string_view>& arguments)
{
    ReadOptions read;
    Options options;
    bool folderSeen = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Help wins over whatever follows it, but not over an error found before it. Straight
        // after an option that waits for its value, "-h" is that value.
        if (argument == "-h" || argument == "--help") {
            read.help = true;
            return read;
        }
        // Whatever does not start with "--" is the folder, even "-x"; a "--" before it allows a
        // folder whose name does. Options may still follow.
        if (!argument.starts_with("--") || argument == "--") {
            if (argument == "--" && i + 1 < arguments.size())
                argument = arguments[++i];
            if (folderSeen || argument.empty()) {
                read.error = "one FOLDER";
                return read;
            }
            options.folder = std::string(argument);
            folderSeen = true;
            continue;
        }
        std::string_view name = argument;
        std::optional<std::string_view> value;
        // Only the first "=" splits, so a URL may contain others. "--max-rooms=" has an empty
        // value, not a missing one, and is refused further down as a bad one.
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        // Comes before the name is looked at, so an unknown option at the end of the line is
        // reported as lacking a value.
        if (!value) {
            read.error = std::string(name) + " needs a value";
            return read;
        }
        bool good = true;
        if (name == "--listen") {
            good = listen(*value, options);
        } else if (name == "--room-expiry") {
            // At most a year, 31536000 s, which still fits 64 bits as the nanoseconds NatsRooms
            // makes of its expiry.
            const auto expiry = whole<std::int64_t>(*value, 1, 86400 * 365);
            good = expiry.has_value();
            if (good)
                options.roomExpiry = std::chrono::seconds(*expiry);
        } else if (name == "--max-rooms") {
            const auto rooms = whole<std::size_t>(*value, 1, 100000000);
            good = rooms.has_value();
            if (good)
                options.maxRooms = *rooms;
        } else if (name == "--nats") {
            good = value->starts_with("nats://") || value->starts_with("tls://");
            // Stored even when refused, but the error return below then drops these options.
            options.natsUrl = std::string(*value);
        } else if (name == "--first-message-seconds") {
            const auto timeout = seconds(*value);
            good = timeout.has_value();
            if (good)
                options.firstMessageTimeout = *timeout;
        } else if (name == "--idle-seconds") {
            const auto timeout = seconds(*value);
            good = timeout.has_value();
            if (good)
                options.idleTimeout = *timeout;
        } else if (name == "--nats-beat-seconds") {
            const auto beat = seconds(*value);
            good = beat.has_value();
            if (good)
                options.natsBeat = *beat;
        } else if (name == "--max-connections") {
            const auto connections = whole<std::size_t>(*value, 1, 1000000);
            good = connections.has_value();
            if (good)
                options.maxConnections = *connections;
        } else {
            read.error = "unknown option " + std::string(name);
            return read;
        }
        if (!good) {
            read.error = "bad value for " + std::string(name) + ": " + std::string(*value);
            return read;
        }
    }
    // Checked last, so a bad option is reported before a missing folder.
    if (!folderSeen) {
        read.error = "no FOLDER";
        return read;
    }
    read.options = std::move(options);
    return read;
}

} // namespace relay
