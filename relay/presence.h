#pragma once

// Who is there, as relays tell each other over NATS: each connection of a seat says so on its
// room's subject when it comes (hello, answered by the other seat's connection with here), every
// few seconds while it stays (beat), and when it goes (gone). A seat's generation (roomrecord.h)
// tells the newer of two connections of one seat; a token names the connection itself.
//
//     <hello|here|beat|gone> <seat> <generation> <token>
//
// PeerView is what one connection makes of what it hears, without any I/O and with the clock
// passed in: when its client is to hear "1 peer 1" or "1 peer 0", when it has been displaced by
// a newer connection of its own seat, when it answers.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace relay {

struct Presence {
    enum class Kind { Hello, Here, Beat, Gone };
    Kind kind;
    int seat;
    std::uint64_t generation;
    std::string token;
    friend bool operator==(const Presence&, const Presence&) = default;
};

std::string encodePresence(const Presence& presence);
// Nothing for anything encodePresence does not write.
std::optional<Presence> decodePresence(std::string_view text);

class PeerView {
public:
    using Clock = std::chrono::steady_clock;

    // This connection's own seat, generation and token; `lapse`: how long the other seat may be
    // unheard before it counts as gone (a relay that died says nothing).
    PeerView(int seat, std::uint64_t generation, std::string token, Clock::duration lapse);

    struct Heard {
        std::optional<bool> tell;  // the client is to hear "1 peer 1" (true) or "1 peer 0"
        bool displaced = false;    // a newer connection holds this seat: close with 4410
        bool answer = false;       // answer with this connection's own presence (here)
        friend bool operator==(const Heard&, const Heard&) = default;
    };
    Heard hear(const Presence& presence, Clock::time_point now);
    // At each beat: "1 peer 0" when the other seat has been unheard for the lapse.
    std::optional<bool> check(Clock::time_point now);
    bool peerHere() const { return here_; }
    bool displaced() const { return displaced_; }
    // What this connection says of itself.
    Presence own(Presence::Kind kind) const;

private:
    int seat_;
    std::uint64_t generation_;
    std::string token_;
    Clock::duration lapse_;
    bool displaced_ = false;
    bool here_ = false;
    std::uint64_t peerGeneration_ = 0;
    std::string peerToken_;
    bool peerEnded_ = false; // the other seat's connection said it went
    Clock::time_point heard_{};
};

} // namespace relay
