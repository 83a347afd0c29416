// The relay's command line: what each option sets, and every line that is refused.

#include "check.h"
#include "options.h"

#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Passes lists of command-line words to relay::readOptions and checks the three things it gives
// back: the options, the help flag and the error text. The first case gives only the folder and so
// fixes the defaults, the second sets options in both spellings, as two words and with an equals
// sign, and the last demands that a refused line has an error but neither options nor help. This
// helper owns its words in a vector, so a case can write them as a braced list.
relay::ReadOptions readLine(std::vector<std::string_view> words)
{
    return relay::readOptions(words);
}

} // namespace

TEST_CASE(defaults)
{
    const relay::ReadOptions read = readLine({"site"});
    CHECK(read.options.has_value());
    CHECK_EQUAL(read.options->address, std::string("127.0.0.1"));
    // The braces forbid a narrowing conversion, so this compiles only while every value of the
    // port's type fits into unsigned.
    CHECK_EQUAL(unsigned{read.options->port}, 0u);
    CHECK(read.options->roomExpiry == 180s);
    CHECK_EQUAL(read.options->maxRooms, std::size_t{100000});
    CHECK_EQUAL(read.options->natsUrl, std::string());
    CHECK_EQUAL(read.options->folder, std::string("site"));
    CHECK(read.options->firstMessageTimeout == 10s);
    CHECK(read.options->idleTimeout == 30s);
    CHECK_EQUAL(read.options->maxConnections, std::size_t{50000});
}

TEST_CASE(eachOption)
{
    // Values given as the next word and values after an equals sign are mixed in one line, so both
    // spellings must work side by side.
    const relay::ReadOptions read = readLine({"--listen", "0.0.0.0:8080", "--room-expiry=60", "--max-rooms", "5", "--nats",
                                              "nats://127.0.0.1:4222", "--first-message-seconds", "0.25", "--idle-seconds=1.5",
                                              "--max-connections", "7", "site"});
    CHECK(read.options.has_value());
    CHECK_EQUAL(read.options->address, std::string("0.0.0.0"));
    CHECK_EQUAL(unsigned{read.options->port}, 8080u);
    CHECK(read.options->roomExpiry == 60s);
    CHECK_EQUAL(read.options->maxRooms, std::size_t{5});
    CHECK_EQUAL(read.options->natsUrl, std::string("nats://127.0.0.1:4222"));
    // The two timeouts take fractions of a second, 0.25 giving 250 ms and 1.5 below giving 1500
    // ms, while the room expiry takes whole seconds only.
    CHECK(read.options->firstMessageTimeout == 250ms);
    CHECK(read.options->idleTimeout == 1500ms);
    CHECK_EQUAL(read.options->maxConnections, std::size_t{7});
    // The brackets part the colons of an IPv6 address from the colon before the port, and are not
    // kept in the address. Without them "::1:80" is refused in the table below.
    const relay::ReadOptions v6 = readLine({"--listen", "[::1]:0", "site"});
    CHECK(v6.options.has_value());
    CHECK_EQUAL(v6.options->address, std::string("::1"));
    // The folder need not come last: options after it still count.
    const relay::ReadOptions last = readLine({"site", "--max-rooms", "3"});
    CHECK(last.options.has_value());
    CHECK_EQUAL(last.options->maxRooms, std::size_t{3});
}

TEST_CASE(refusedLines)
{
    // 65536 is one more than the largest 16-bit port. The line "a", "b" names two folders, and the
    // last one ends where a value must follow.
    const std::vector<std::vector<std::string_view>> lines = {
        {},
        {"--listen", "127.0.0.1:0"},
        {"a", "b"},
        {"--listen", "127.0.0.1", "site"},
        {"--listen", "127.0.0.1:65536", "site"},
        {"--listen", ":80", "site"},
        {"--listen", "::1:80", "site"},
        {"--listen", "127.0.0.1:-1", "site"},
        {"--room-expiry", "0", "site"},
        {"--room-expiry", "1.5", "site"},
        {"--room-expiry", "", "site"},
        {"--max-rooms", "0", "site"},
        {"--max-rooms", "many", "site"},
        {"--nats", "127.0.0.1:4222", "site"},
        {"--first-message-seconds", "0", "site"},
        {"--idle-seconds", "inf", "site"},
        {"--port", "80", "site"},
        {"-x", "site"},
        {"site", "--max-rooms"},
    };
    for (const auto& line : lines) {
        std::string shown;
        for (const std::string_view word : line)
            shown.append(word).append(" ");
        checks::Row named(shown);
        const relay::ReadOptions read = relay::readOptions(line);
        // A refused line must differ from a request for help: no options in both, but here an
        // error and no help flag.
        CHECK(!read.options.has_value());
        CHECK(!read.help);
        CHECK(!read.error.empty());
    }
    // Help needs no folder, and is also found after one.
    CHECK(readLine({"--help"}).help);
    CHECK(readLine({"site", "-h"}).help);
}
