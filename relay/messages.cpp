/*
 * Sorts a connection's text into claims and messages to pass on. readFirst accepts only the exact
 * layout of a claim and swaps the seat for its digest; forwardable turns claims away and leaves
 * the rest to the wire decoder.
 */
#include "messages.h"

#include "sha256.h"
#include "wire.h"

namespace relay {
namespace {

constexpr std::string_view kOpen = "1 open ";
constexpr std::string_view kJoin = "1 join ";

} // namespace

bool isId(std::string_view text)
{
    if (text.size() != kIdLength)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::optional<Claim> readFirst(std::string_view message)
{
    Claim::Kind kind;
    if (message.starts_with(kOpen))
        kind = Claim::Kind::Open;
    else if (message.starts_with(kJoin))
        kind = Claim::Kind::Join;
    else
        return std::nullopt;
    // Both prefixes are seven characters long, so the size of kOpen cuts a join correctly too;
    // what remains must be 32 + 1 + 32 = 65 characters.
    const std::string_view rest = message.substr(kOpen.size());
    // "<room> <seat>" and nothing more: one blank between, none around.
    if (rest.size() != 2 * kIdLength + 1 || rest[kIdLength] != ' ')
        return std::nullopt;
    const std::string_view room = rest.substr(0, kIdLength);
    const std::string_view seat = rest.substr(kIdLength + 1);
    if (!isId(room) || !isId(seat))
        return std::nullopt;
    // The digest is kept as raw bytes, not hex: it may contain zero bytes, so the string must not
    // be handled as a C string.
    const Sha256::Digest digest = sha256(seat);
    return Claim{kind, std::string(room), std::string(digest.begin(), digest.end())};
}

bool forwardable(std::string_view message)
{
    if (message.starts_with(kOpen) || message.starts_with(kJoin))
        return false;
    return hangman::wire::decode(message).has_value();
}

std::string_view presence(bool present)
{
    return present ? "1 peer 1" : "1 peer 0";
}

} // namespace relay
