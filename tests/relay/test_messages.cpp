// The first message's reader and the check of every later one: exactly "1 open|join ROOM SEAT"
// with 32 lowercase hex digits each, the seat kept only as its digest; later, exactly what the
// wire format reads, never a claim again.

#include "check.h"
#include "messages.h"
#include "sha256.h"

#include <optional>
#include <string>

namespace {

// Feeds text messages to relay::readFirst, relay::forwardable and relay::presence and compares the
// results with tables or literals. The first two cases build claims from one room and one seat,
// and a claim that is read must give back the room as text but the seat only as the digest the
// local helper computes. The later cases cover what may be passed on once the claim is made, and
// the two presence texts. The cases share nothing but these two constants, so they can run in any
// order.
const std::string kRoom = "0123456789abcdef0123456789abcdef";
const std::string kSeat = "fedcba9876543210fedcba9876543210";

// Gives the digest as raw bytes in a string, not as hex text, because that is the form in which
// seatDigest is compared.
std::string digest(const std::string& seat)
{
    const relay::Sha256::Digest bytes = relay::sha256(seat);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST_CASE(claimsAreRead)
{
    using Kind = relay::Claim::Kind;
    // A row without a kind is a message that must be refused; a row with one must be read as that
    // kind, with kRoom and kSeat in it.
    struct Row {
        std::string message;
        std::optional<Kind> kind;
    };
    // One refused row has a room of 31 digits and a seat of 33: the whole length is right, 31 + 1
    // + 33 = 65 = 32 + 1 + 32, but the space stands one place early, so a check of the length
    // alone would let it pass.
    const Row rows[] = {
        {"1 open " + kRoom + " " + kSeat, Kind::Open},
        {"1 join " + kRoom + " " + kSeat, Kind::Join},
        {"1 open " + kRoom + " " + kSeat + " ", std::nullopt},
        {"1 open " + kRoom + "  " + kSeat, std::nullopt},
        {" 1 open " + kRoom + " " + kSeat, std::nullopt},
        {"1 open " + kRoom + " " + kSeat + "\n", std::nullopt},
        {"1  open " + kRoom + " " + kSeat, std::nullopt},
        {"2 open " + kRoom + " " + kSeat, std::nullopt},
        {"1 Open " + kRoom + " " + kSeat, std::nullopt},
        {"1 leave " + kRoom + " " + kSeat, std::nullopt},
        {"1 open " + kRoom, std::nullopt},
        {"1 open " + kRoom + " " + kSeat.substr(1), std::nullopt},
        {"1 open " + kRoom.substr(1) + " 0" + kSeat, std::nullopt},
        {"1 open " + kRoom + " " + kSeat + "0", std::nullopt},
        {"1 open " + std::string(32, 'A') + " " + kSeat, std::nullopt},
        {"1 open " + kRoom + " " + std::string(31, 'f') + "g", std::nullopt},
        {"1 open " + kRoom + "\t" + kSeat, std::nullopt},
        {std::string("1 open ") + std::string(32, '\0') + " " + kSeat, std::nullopt},
        {"1 T 1 _ _ _", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        checks::Row named(row.message);
        const std::optional<relay::Claim> claim = relay::readFirst(row.message);
        CHECK_EQUAL(claim.has_value(), row.kind.has_value());
        // Both optionals are dereferenced below, so both must hold a value; a mismatch has already
        // failed the check above.
        if (claim && row.kind) {
            CHECK(claim->kind == *row.kind);
            CHECK_EQUAL(claim->room, kRoom);
            CHECK_EQUAL(claim->seatDigest, digest(kSeat));
        }
    }
}

TEST_CASE(theSeatIsKeptOnlyAsItsDigest)
{
    const std::optional<relay::Claim> claim = relay::readFirst("1 join " + kRoom + " " + kSeat);
    CHECK(claim.has_value());
    // 32 is the count of raw bytes in 256 bits; a digest in hex would have 64 characters.
    CHECK_EQUAL(claim->seatDigest.size(), std::size_t{32});
    CHECK(claim->seatDigest.find(kSeat) == std::string::npos);
    // kRoom serves as a second seat here, as it is also 32 lowercase hex digits. Two seats must
    // not share a digest, or one could take the other's place.
    const std::optional<relay::Claim> other = relay::readFirst("1 join " + kRoom + " " + kRoom);
    CHECK(other->seatDigest != claim->seatDigest);
}

TEST_CASE(laterMessagesAreWhatTheWireReads)
{
    struct Row {
        std::string message;
        bool forwarded;
    };
    // The bytes c3 a4 are one whole UTF-8 character, while c3 alone is the start of one cut short
    // and is refused. A claim is refused here although readFirst would accept the same text, so a
    // client cannot claim again or send the relay's own "1 peer 1" to the other seat.
    const Row rows[] = {
        {"1 T 1 _ _ _", true},
        {"1 C", true},
        {"1 L 10 -20", true},
        {"1 U \xc3\xa4", true},
        {"1 D 65", true},
        {"1 X Gewonnen!", true},
        {"1 open " + kRoom + " " + kSeat, false},
        {"1 join " + kRoom + " " + kSeat, false},
        {"1 peer 1", false},
        {"1 C ", false},
        {"1 L 10 +20", false},
        {"1 U \xc3", false},
        {"2 C", false},
        {"", false},
    };
    for (const Row& row : rows) {
        checks::Row named(row.message);
        CHECK_EQUAL(relay::forwardable(row.message), row.forwarded);
    }
}

TEST_CASE(presenceSaysWhetherTheOtherSeatIsHere)
{
    CHECK_EQUAL(std::string(relay::presence(true)), std::string("1 peer 1"));
    CHECK_EQUAL(std::string(relay::presence(false)), std::string("1 peer 0"));
}
