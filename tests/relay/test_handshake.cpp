// Which WebSocket upgrades are taken: only at /relay, and only from a page of the relay's own
// origin or from no page at all.

#include "check.h"
#include "handshake.h"

#include <optional>
#include <string>

TEST_CASE(sameOrigin)
{
    struct Row {
        const char* origin;
        const char* host;
        bool same;
    };
    const Row rows[] = {
        {"http://127.0.0.1:8080", "127.0.0.1:8080", true},
        {"http://127.0.0.1:8080", "127.0.0.1:8081", false},
        {"http://localhost:8080", "127.0.0.1:8080", false},
        {"HTTP://Example.ORG", "example.org", true},
        {"http://example.org", "example.org:80", true},
        {"http://example.org:80", "example.org", true},
        {"https://example.org", "example.org", true},
        {"https://example.org", "example.org:443", true},
        {"https://example.org", "example.org:80", false},
        {"http://example.org:0080", "example.org:80", true},
        {"http://[::1]:8080", "[::1]:8080", true},
        {"http://[::1]:8080", "[::1]:8081", false},
        {"http://[::1]", "[::1]:80", true},
        {"http://example.org.evil.test", "example.org", false},
        {"http://evil.test/example.org", "example.org", false},
        {"http://user@example.org", "example.org", false},
        {"ws://example.org", "example.org", false},
        {"file://", "example.org", false},
        {"null", "example.org", false},
        {"", "example.org", false},
        {"http://", "", false},
        {"http://example.org:http", "example.org:80", false},
        {"http://example.org:123456", "example.org:123456", false},
        {"http://example.org", "", false},
    };
    for (const Row& row : rows) {
        checks::Row named(std::string(row.origin) + " from " + row.host);
        CHECK_EQUAL(relay::sameOrigin(row.origin, row.host), row.same);
    }
}

TEST_CASE(upgradeVerdicts)
{
    using relay::Upgrade;
    struct Row {
        const char* target;
        // nullopt means that the request named no origin, which is accepted; the text "null" is an
        // origin that was sent, and is refused.
        std::optional<std::string_view> origin;
        Upgrade verdict;
    };
    // The target is judged before the origin: /index.html from a foreign origin gives NotFound,
    // not Forbidden. It must be exactly /relay, so another case, a trailing slash or a query is
    // not found either.
    const Row rows[] = {
        {"/relay", std::nullopt, Upgrade::Accept},
        {"/relay", "http://127.0.0.1:9000", Upgrade::Accept},
        {"/relay", "http://127.0.0.1:9001", Upgrade::Forbidden},
        {"/relay", "null", Upgrade::Forbidden},
        {"/relay/", std::nullopt, Upgrade::NotFound},
        {"/relay?room=1", std::nullopt, Upgrade::NotFound},
        {"/Relay", std::nullopt, Upgrade::NotFound},
        {"/", "http://127.0.0.1:9000", Upgrade::NotFound},
        {"/index.html", "http://127.0.0.1:9001", Upgrade::NotFound},
    };
    for (const Row& row : rows) {
        checks::Row named(row.target);
        // The host is the same for each row, so port 9001 alone makes an origin foreign.
        CHECK(relay::upgradeVerdict(row.target, row.origin, "127.0.0.1:9000") == row.verdict);
    }
}
