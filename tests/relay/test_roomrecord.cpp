// A room's record as the relays share it: who takes which seat with which generation, and its
// one way of being written.

#include "check.h"
#include "relaychecks.h"
#include "roomrecord.h"
#include "sha256.h"

#include <string>
#include <variant>

using relay::Claim;
using relay::Claimed;
using relay::CloseCode;
using relay::RoomRecord;

namespace {

// Opens a room's record with relay::openedRoom, changes it through relay::joinSeat and checks the
// seats, the generations and the record's text. This helper turns a one-letter secret into raw
// SHA-256 bytes, which claimOf puts into a claim. joinSeat changes the record it is given, so the
// joins of a case build on one another and their order decides the generations expected.
std::string digest(const std::string& seat)
{
    const relay::Sha256::Digest bytes = relay::sha256(seat);
    return std::string(bytes.begin(), bytes.end());
}

// The room's name can be the same in each claim, since the record's text holds only digests and
// generations.
Claim claimOf(Claim::Kind kind, const std::string& seat)
{
    return {kind, "0123456789abcdef0123456789abcdef", digest(seat)};
}

// Takes the record by reference because the join must stay in it for the next one. A refusal holds
// a CloseCode, on which std::get would throw.
Claimed joined(RoomRecord& record, const std::string& seat)
{
    const auto result = relay::joinSeat(record, claimOf(Claim::Kind::Join, seat));
    CHECK(std::holds_alternative<Claimed>(result));
    return std::get<Claimed>(result);
}

} // namespace

TEST_CASE(seatsAndGenerations)
{
    RoomRecord record = relay::openedRoom(claimOf(Claim::Kind::Open, "a"));
    struct Row {
        const char* seat;
        int index;
        unsigned long long generation;
    };
    // In turn, on one record: the second seat, each coming back, the opener by join.
    const Row rows[] = {{"b", 1, 1}, {"b", 1, 2}, {"a", 0, 2}, {"b", 1, 3}, {"a", 0, 3}, {"a", 0, 4}};
    for (const Row& row : rows) {
        checks::Row named(std::string(row.seat) + " joins");
        // Each join raises only its own seat's generation by one. The opener starts at 1, so its
        // first join gives 2, while the first join of "b" gives 1.
        const Claimed claimed = joined(record, row.seat);
        CHECK_EQUAL(claimed.seat, row.index);
        CHECK_EQUAL(static_cast<unsigned long long>(claimed.generation), row.generation);
    }
    // Copied after the accepted joins, so the refusal below is compared with a record that has
    // both seats taken.
    RoomRecord before = record;
    const auto third = relay::joinSeat(record, claimOf(Claim::Kind::Join, "c"));
    CHECK(std::holds_alternative<CloseCode>(third));
    CHECK_EQUAL(std::get<CloseCode>(third), CloseCode::RoomFull);
    CHECK(record == before); // a refusal changes nothing
}

TEST_CASE(writtenOneWay)
{
    RoomRecord record = relay::openedRoom(claimOf(Claim::Kind::Open, "a"));
    const std::string one = relay::encodeRecord(record);
    // The text carries the digest in hex, although the claim brought it as raw bytes, and then the
    // seat's generation.
    CHECK_EQUAL(one, "1 " + relay::sha256Hex("a") + " 1");
    // The first join takes the free seat with generation 1 and the second raises it to 2, so the
    // text ends in 2 while the opener's stays at 1.
    joined(record, "b");
    joined(record, "b");
    const std::string two = relay::encodeRecord(record);
    CHECK_EQUAL(two, "1 " + relay::sha256Hex("a") + " 1 " + relay::sha256Hex("b") + " 2");
    for (const std::string& text : {one, two}) {
        checks::Row named(text);
        const std::optional<RoomRecord> read = relay::decodeRecord(text);
        CHECK(read.has_value());
        CHECK_EQUAL(relay::encodeRecord(*read), text);
    }
    const std::string a = relay::sha256Hex("a");
    const std::string b = relay::sha256Hex("b");
    // 18446744073709551616 is 2 to the power of 64, one too many for an unsigned 64-bit
    // generation. A digest of 63 or 65 digits, the same digest in both seats and a third seat are
    // refused, as is "01", which would be a second spelling of 1.
    const std::string refused[] = {
        "", "1", "1 ", "2 " + a + " 1", "1 " + a, "1 " + a + " 0", "1 " + a + " 01", "1 " + a + " 1 ",
        "1 " + a + " 1 " + b, "1 " + a + " 1 " + a + " 1", "1 " + a.substr(1) + " 1", "1 " + a + "0 1",
        "1 " + std::string(64, 'A') + " 1", "1 " + a + " 1 " + b + " 1 " + a + " 1", "1 " + a + " -1",
        "1 " + a + " 18446744073709551616",
    };
    for (const std::string& text : refused) {
        checks::Row named(text);
        CHECK(!relay::decodeRecord(text).has_value());
    }
}
