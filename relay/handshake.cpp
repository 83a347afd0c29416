/*
 * Decides on an upgrade request by comparing text alone: upgradeVerdict checks the target first,
 * then hands an Origin, when there is one, to sameOrigin. That splits both headers with the same
 * parser into a lowered host and a port without leading zeros, so two spellings of one address
 * compare equal. Whatever does not parse counts as a different origin.
 */
#include "handshake.h"

#include <string>

namespace relay {
namespace {

struct Authority {
    std::string host;
    std::string port;
};

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool digits(std::string_view text)
{
    // An empty port, as in "host:", is refused here; five digits are enough for 65535, the highest
    // port.
    if (text.empty() || text.size() > 5)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// host[:port] or [v6]:port; the port's default when it has none.
std::optional<Authority> authority(std::string_view text, std::string_view defaultPort)
{
    if (text.empty())
        return std::nullopt;
    std::string_view host = text;
    std::string_view port = defaultPort;
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        // The brackets stay with the host, so the colons inside them are never taken for the one
        // before the port.
        host = text.substr(0, close + 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            port = rest.substr(1);
        }
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (host.empty() || !digits(port))
        return std::nullopt;
    for (const char c : host)
        if (c == '/' || c == '?' || c == '#' || c == '@' || c == ' ')
            return std::nullopt;
    // "080" is port 80 too.
    while (port.size() > 1 && port.front() == '0')
        port.remove_prefix(1);
    return Authority{lowered(host), std::string(port)};
}

} // namespace

bool sameOrigin(std::string_view origin, std::string_view host)
{
    const std::size_t separator = origin.find("://");
    if (separator == std::string_view::npos)
        return false; // "null", from a sandboxed page or a file
    const std::string scheme = lowered(origin.substr(0, separator));
    std::string_view port;
    if (scheme == "http")
        port = "80";
    else if (scheme == "https")
        port = "443";
    else
        return false;
    const std::optional<Authority> from = authority(origin.substr(separator + 3), port);
    const std::optional<Authority> to = authority(host, port);
    return from && to && from->host == to->host && from->port == to->port;
}

Upgrade upgradeVerdict(std::string_view target, std::optional<std::string_view> origin, std::string_view host)
{
    if (target != kRoomsTarget)
        return Upgrade::NotFound;
    // Only a missing Origin skips the comparison; one that is present but empty or "null" ends as
    // Forbidden.
    if (origin && !sameOrigin(*origin, host))
        return Upgrade::Forbidden;
    return Upgrade::Accept;
}

} // namespace relay
