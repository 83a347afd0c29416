// What one connection of a seat makes of the presences it hears over NATS, on a clock the test
// moves: when its client hears "1 peer 1" and "1 peer 0", when a newer connection of its own
// seat displaces it, when it answers a newcomer, and what it ignores.

#include "check.h"
#include "presence.h"

#include <chrono>
#include <string>

using namespace std::chrono_literals;
using relay::PeerView;
using relay::Presence;
using Kind = Presence::Kind;

namespace {

// Drives relay::PeerView with hand-made presences at chosen times and checks what each makes it
// report, then checks the text form of a presence in both directions. Times are offsets from this
// one reading of the clock, so no case has to wait. Expected and actual reports are both turned
// into short texts before they are compared. A view remembers what it heard, so the steps of a
// case rest on the ones before them and cannot be reordered.
const PeerView::Clock::time_point kStart = PeerView::Clock::now();

// tell has three states: no value when the client hears nothing new, true when the peer is here,
// false when it has gone. With the defaults, heard(std::nullopt) expects no reaction at all.
PeerView::Heard heard(std::optional<bool> tell, bool displaced = false, bool answer = false)
{
    PeerView::Heard out;
    out.tell = tell;
    out.displaced = displaced;
    out.answer = answer;
    return out;
}

// For example, heard(true, false, true) becomes "tell 1 answer" and heard(std::nullopt, true)
// becomes "tell - displaced".
std::string shown(const PeerView::Heard& h)
{
    return std::string("tell ") + (h.tell ? (*h.tell ? "1" : "0") : "-") + (h.displaced ? " displaced" : "")
        + (h.answer ? " answer" : "");
}

} // namespace

TEST_CASE(whatIsHeard)
{
    // This connection: seat 0, generation 2. One view, hearing in turn.
    PeerView view(0, 2, "me", 15s);
    struct Row {
        const char* name;
        Presence presence;
        std::chrono::seconds at;
        PeerView::Heard expected;
    };
    // The generation decides which connection of the other seat counts: once b2 has come with
    // generation 2, the late beat and gone of b1, with 1, are ignored. The token must match too,
    // so a gone from "xx" with generation 2 does not remove b2. A view that is displaced reports
    // nothing more, so that row must stay near the end.
    const Row rows[] = {
        {"its own echo", {Kind::Hello, 0, 2, "me"}, 0s, heard(std::nullopt)},
        {"an older connection of its seat", {Kind::Beat, 0, 1, "old"}, 0s, heard(std::nullopt)},
        {"the other seat comes", {Kind::Hello, 1, 1, "b1"}, 1s, heard(true, false, true)},
        {"its beat", {Kind::Beat, 1, 1, "b1"}, 2s, heard(std::nullopt)},
        {"its answer", {Kind::Here, 1, 1, "b1"}, 3s, heard(std::nullopt)},
        {"it goes", {Kind::Gone, 1, 1, "b1"}, 4s, heard(false)},
        {"it goes again", {Kind::Gone, 1, 1, "b1"}, 4s, heard(std::nullopt)},
        {"a beat of the connection that went", {Kind::Beat, 1, 1, "b1"}, 5s, heard(std::nullopt)},
        {"a newer connection of it comes", {Kind::Hello, 1, 2, "b2"}, 6s, heard(true, false, true)},
        {"the older one's beat", {Kind::Beat, 1, 1, "b1"}, 7s, heard(std::nullopt)},
        {"the older one's gone", {Kind::Gone, 1, 1, "b1"}, 7s, heard(std::nullopt)},
        {"another token of the same generation", {Kind::Gone, 1, 2, "xx"}, 7s, heard(std::nullopt)},
        {"a newer connection of its own seat", {Kind::Hello, 0, 3, "me2"}, 8s, heard(std::nullopt, true)},
        {"anything after that", {Kind::Gone, 1, 2, "b2"}, 9s, heard(std::nullopt)},
    };
    for (const Row& row : rows) {
        checks::Row named(row.name);
        CHECK_EQUAL(shown(view.hear(row.presence, kStart + row.at)), shown(row.expected));
    }
    CHECK(view.displaced());
}

TEST_CASE(aSilentPeerCountsAsGone)
{
    PeerView view(1, 1, "me", 1500ms);
    CHECK(!view.check(kStart).has_value()); // nobody there yet
    view.hear({Kind::Here, 0, 4, "a4"}, kStart);
    CHECK(view.peerHere());
    // One millisecond short of the 1500 ms limit the peer still counts as here.
    CHECK(!view.check(kStart + 1499ms).has_value());
    view.hear({Kind::Beat, 0, 4, "a4"}, kStart + 1400ms);
    // The beat at 1400 ms restarts the wait: at 2800 ms only 1400 ms have passed since it.
    CHECK(!view.check(kStart + 2800ms).has_value());
    // 2900 - 1400 = 1500 ms of silence, so reaching the limit exactly is enough to count as gone.
    const std::optional<bool> lapsed = view.check(kStart + 2900ms);
    CHECK(lapsed.has_value() && !*lapsed);
    CHECK(!view.peerHere());
    CHECK(!view.check(kStart + 10s).has_value()); // told once
    // Silence is not final as a gone is: a beat with the same generation and token brings the peer
    // back. It asks for no answer, as only a hello does that in these cases.
    CHECK_EQUAL(shown(view.hear({Kind::Beat, 0, 4, "a4"}, kStart + 11s)), shown(heard(true)));
}

TEST_CASE(writtenOneWay)
{
    const Presence presence{Kind::Beat, 1, 12, "0123456789abcdef-42"};
    CHECK_EQUAL(relay::encodePresence(presence), std::string("beat 1 12 0123456789abcdef-42"));
    CHECK(relay::decodePresence("beat 1 12 0123456789abcdef-42") == presence);
    // 18446744073709551615 is the largest unsigned 64-bit number and must survive reading and
    // writing unchanged.
    for (const char* text : {"hello 0 1 t", "here 1 9 t-1", "gone 0 18446744073709551615 x"}) {
        checks::Row named(text);
        const std::optional<Presence> read = relay::decodePresence(text);
        CHECK(read.has_value());
        CHECK_EQUAL(relay::encodePresence(*read), std::string(text));
    }
    // Each presence has one spelling only: "012" is refused because 12 is already written without
    // the zero, and doubled or trailing spaces and capitals are refused likewise. Seats are 0 and
    // 1, and generations start at 1.
    for (const char* text : {"", "beat", "beat 1 12", "beat 1 12 t ", "beat 2 12 t", "beat 1 0 t", "beat 1 012 t",
                             "Beat 1 12 t", "beat 1 12 T", "beat 1 12 t.x", "beat  1 12 t", "beat -1 12 t",
                             "beat 1 12 t x"}) {
        checks::Row named(text);
        CHECK(!relay::decodePresence(text).has_value());
    }
}
