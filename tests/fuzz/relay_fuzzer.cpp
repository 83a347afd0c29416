// What the relay reads of a client's bytes, each against a plain model of its own: the first
// message (a claim only for exactly "1 open|join ROOM SEAT", 32 lowercase hex digits each, the
// seat kept as its digest), every later message (forwarded only when the wire format reads it,
// never a claim), a request's target (no name that leaves the folder), Accept-Encoding, a
// WebSocket upgrade's Origin and Host, and a file's name (kept for good only when named by its
// content); and what other relays say over NATS, a room's record and a presence, read only as
// they are written. The first byte picks the reader; the rest is its input.

#include "fuzzcheck.h"
#include "handshake.h"
#include "messages.h"
#include "presence.h"
#include "roomrecord.h"
#include "sha256.h"
#include "staticfiles.h"
#include "wire.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool lowerHex(std::string_view text)
{
    if (text.size() != 32)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

void first(std::string_view input)
{
    const std::optional<relay::Claim> claim = relay::readFirst(input);
    const bool open = input.starts_with("1 open ");
    const bool model = (open || input.starts_with("1 join ")) && input.size() == 72 && input[39] == ' '
        && lowerHex(input.substr(7, 32)) && lowerHex(input.substr(40));
    FUZZ_CHECK(claim.has_value() == model, fuzzcheck::show(input));
    if (!claim)
        return;
    FUZZ_CHECK((claim->kind == relay::Claim::Kind::Open) == open, fuzzcheck::show(input));
    FUZZ_CHECK(claim->room == input.substr(7, 32), fuzzcheck::show(input));
    const relay::Sha256::Digest digest = relay::sha256(input.substr(40));
    FUZZ_CHECK(claim->seatDigest == std::string(digest.begin(), digest.end()), fuzzcheck::show(input));
}

void later(std::string_view input)
{
    const bool forwarded = relay::forwardable(input);
    const bool model = hangman::wire::decode(input).has_value() && !input.starts_with("1 open ") && !input.starts_with("1 join ");
    FUZZ_CHECK(forwarded == model, fuzzcheck::show(input));
    // Whatever is forwarded is within the wire's bound.
    FUZZ_CHECK(!forwarded || input.size() <= hangman::wire::kMaxBytes, fuzzcheck::show(input));
}

void target(std::string_view input)
{
    const std::optional<relay::TargetPath> path = relay::readTarget(input);
    if (!path)
        return;
    FUZZ_CHECK(path->rawPath.starts_with('/') && input.starts_with(path->rawPath), fuzzcheck::show(input));
    for (const std::string& name : path->names) {
        FUZZ_CHECK(!name.empty() && name != "." && name != "..", fuzzcheck::show(input) + " names " + fuzzcheck::show(name));
        FUZZ_CHECK(name.find('/') == std::string::npos && name.find('\0') == std::string::npos,
                   fuzzcheck::show(input) + " names " + fuzzcheck::show(name));
    }
    // A name of the content-named kind keeps the answer for good: check the rule against its pattern.
    if (!path->names.empty()) {
        const std::string& name = path->names.back();
        std::size_t letters = 0;
        while (letters < name.size() && name[letters] >= 'a' && name[letters] <= 'z')
            ++letters;
        const bool model = letters > 0 && name.size() > letters + 18 && name[letters] == '.'
            && [&] {
                   for (std::size_t i = letters + 1; i < letters + 17; ++i)
                       if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f')))
                           return false;
                   if (name[letters + 17] != '.')
                       return false;
                   for (std::size_t i = letters + 18; i < name.size(); ++i)
                       if (!((name[i] >= 'a' && name[i] <= 'z') || (name[i] >= '0' && name[i] <= '9')))
                           return false;
                   return true;
               }();
        FUZZ_CHECK(relay::contentNamed(name) == model, fuzzcheck::show(name));
    }
}

void codings(std::string_view input)
{
    for (const std::string& name : relay::acceptedCodings(input)) {
        FUZZ_CHECK(name.find(',') == std::string::npos && name.find(';') == std::string::npos, fuzzcheck::show(input));
        for (const char c : name)
            FUZZ_CHECK(!(c >= 'A' && c <= 'Z'), fuzzcheck::show(input) + " gave " + fuzzcheck::show(name));
        FUZZ_CHECK(name.empty() || (name.front() != ' ' && name.back() != ' '), fuzzcheck::show(input));
    }
}

void origin(std::string_view input)
{
    // ORIGIN, a newline, HOST.
    const std::size_t newline = input.find('\n');
    const std::string_view from = input.substr(0, newline);
    const std::string_view host = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    const bool same = relay::sameOrigin(from, host);
    // The same origin is an http(s) one, and its host is the Host's (letters' case aside).
    if (same) {
        std::string lowered(from);
        for (char& c : lowered)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        FUZZ_CHECK(lowered.starts_with("http://") || lowered.starts_with("https://"), fuzzcheck::show(input));
        std::string hostLowered(host.substr(0, host.rfind(']') == std::string_view::npos ? host.find(':') : host.rfind(']') + 1));
        for (char& c : hostLowered)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        FUZZ_CHECK(lowered.find(hostLowered) != std::string::npos, fuzzcheck::show(input));
    }
    // Anywhere but /relay, no upgrade; at /relay, refused exactly when the origin is another's.
    FUZZ_CHECK(relay::upgradeVerdict(host, from, host) == (host == relay::kRoomsTarget
                   ? (same ? relay::Upgrade::Accept : relay::Upgrade::Forbidden) : relay::Upgrade::NotFound),
               fuzzcheck::show(input));
    FUZZ_CHECK(relay::upgradeVerdict(relay::kRoomsTarget, std::nullopt, host) == relay::Upgrade::Accept, fuzzcheck::show(input));
}

void record(std::string_view input)
{
    if (const std::optional<relay::RoomRecord> read = relay::decodeRecord(input)) {
        FUZZ_CHECK(relay::encodeRecord(*read) == input, fuzzcheck::show(input));
        FUZZ_CHECK(read->seats[0] && (!read->seats[1] || read->seats[1]->digest != read->seats[0]->digest), fuzzcheck::show(input));
    }
}

void presence(std::string_view input)
{
    if (const std::optional<relay::Presence> read = relay::decodePresence(input))
        FUZZ_CHECK(relay::encodePresence(*read) == input, fuzzcheck::show(input));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 7) {
    case 0:
        first(input);
        break;
    case 1:
        later(input);
        break;
    case 2:
        target(input);
        break;
    case 3:
        codings(input);
        break;
    case 4:
        origin(input);
        break;
    case 5:
        record(input);
        break;
    default:
        presence(input);
        break;
    }
    return 0;
}
