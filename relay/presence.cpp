#include "presence.h"

#include <array>
#include <charconv>

namespace relay {
namespace {

constexpr std::array<std::string_view, 4> kKinds{"hello", "here", "beat", "gone"};

std::optional<std::uint64_t> number(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || (text.front() == '0' && text.size() > 1))
        return std::nullopt;
    return value;
}

bool tokenLike(std::string_view text)
{
    if (text.empty() || text.size() > 64)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-'))
            return false;
    return true;
}

} // namespace

std::string encodePresence(const Presence& presence)
{
    return std::string(kKinds[static_cast<std::size_t>(presence.kind)]) + ' ' + std::to_string(presence.seat) + ' '
        + std::to_string(presence.generation) + ' ' + presence.token;
}

std::optional<Presence> decodePresence(std::string_view text)
{
    std::array<std::string_view, 4> fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t blank = text.find(' ');
        if ((blank == std::string_view::npos) != (i == fields.size() - 1))
            return std::nullopt;
        fields[i] = text.substr(0, blank);
        if (blank != std::string_view::npos)
            text.remove_prefix(blank + 1);
    }
    std::optional<Presence::Kind> kind;
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (fields[0] == kKinds[i])
            kind = static_cast<Presence::Kind>(i);
    const std::optional<std::uint64_t> seat = number(fields[1]);
    const std::optional<std::uint64_t> generation = number(fields[2]);
    if (!kind || !seat || *seat > 1 || !generation || *generation == 0 || !tokenLike(fields[3]))
        return std::nullopt;
    return Presence{*kind, static_cast<int>(*seat), *generation, std::string(fields[3])};
}

PeerView::PeerView(int seat, std::uint64_t generation, std::string token, Clock::duration lapse)
    : seat_(seat)
    , generation_(generation)
    , token_(std::move(token))
    , lapse_(lapse)
{
}

PeerView::Heard PeerView::hear(const Presence& presence, Clock::time_point now)
{
    Heard heard;
    if (displaced_)
        return heard;
    if (presence.seat == seat_) {
        // Of this seat: its own echo, an older connection (which the newer displaces), or a
        // newer one, which takes the seat from this one.
        if (presence.token != token_ && presence.generation > generation_) {
            displaced_ = true;
            heard.displaced = true;
        }
        return heard;
    }
    if (presence.generation < peerGeneration_)
        return heard; // an older connection of the other seat, already displaced
    if (presence.generation > peerGeneration_) {
        peerGeneration_ = presence.generation;
        peerToken_ = presence.token;
        peerEnded_ = false;
    } else if (presence.token != peerToken_ || peerEnded_) {
        return heard; // not that connection, or one that has said it went
    }
    switch (presence.kind) {
    case Presence::Kind::Gone:
        peerEnded_ = true;
        if (here_) {
            here_ = false;
            heard.tell = false;
        }
        break;
    case Presence::Kind::Hello:
        // The other seat came (back): its client hears whether this one is here from the
        // answer, and this one's client hears of it even when it never noticed it gone.
        here_ = true;
        heard_ = now;
        heard.tell = true;
        heard.answer = true;
        break;
    case Presence::Kind::Here:
    case Presence::Kind::Beat:
        heard_ = now;
        if (!here_) {
            here_ = true;
            heard.tell = true;
        }
        break;
    }
    return heard;
}

std::optional<bool> PeerView::check(Clock::time_point now)
{
    if (displaced_ || !here_ || now - heard_ < lapse_)
        return std::nullopt;
    here_ = false;
    return false;
}

Presence PeerView::own(Presence::Kind kind) const
{
    return Presence{kind, seat_, generation_, token_};
}

} // namespace relay
