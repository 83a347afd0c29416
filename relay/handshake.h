#pragma once

// Whether a WebSocket upgrade request is taken, decided without a socket: only at /relay, and
// from a page of the relay's own origin. A page of another site could otherwise use a player's
// browser to open rooms here; a request without an Origin is no browser's page (a native client,
// a test) and is taken.

#include <optional>
#include <string_view>

namespace relay {

inline constexpr std::string_view kRoomsTarget = "/relay";

enum class Upgrade { Accept, NotFound, Forbidden };

// Whether the Origin header's host and port are the Host header's (a missing port is the
// origin's scheme's default one).
bool sameOrigin(std::string_view origin, std::string_view host);
Upgrade upgradeVerdict(std::string_view target, std::optional<std::string_view> origin, std::string_view host);

} // namespace relay
