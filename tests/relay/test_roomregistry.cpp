// The rooms' decisions on a clock the test moves: who may open and join, which connection holds
// a seat, whom a message goes to and who hears of a seat's coming and going, when a room
// without a connected seat is gone, and the most rooms.

#include "check.h"
#include "relaychecks.h"
#include "roomregistry.h"
#include "sha256.h"

#include <chrono>
#include <string>
#include <variant>

using namespace std::chrono_literals;
using relay::Claim;
using relay::CloseCode;
using relay::ConnectionId;
using relay::kNobody;
using relay::RoomRegistry;

namespace {

const RoomRegistry::Clock::time_point kStart = RoomRegistry::Clock::now();

std::string digest(const std::string& seat)
{
    const relay::Sha256::Digest bytes = relay::sha256(seat);
    return std::string(bytes.begin(), bytes.end());
}

Claim open(const std::string& room, const std::string& seat)
{
    return {Claim::Kind::Open, room, digest(seat)};
}

Claim join(const std::string& room, const std::string& seat)
{
    return {Claim::Kind::Join, room, digest(seat)};
}

RoomRegistry::Entered entered(const std::variant<RoomRegistry::Entered, CloseCode>& result)
{
    CHECK(std::holds_alternative<RoomRegistry::Entered>(result));
    return std::get<RoomRegistry::Entered>(result);
}

CloseCode refused(const std::variant<RoomRegistry::Entered, CloseCode>& result)
{
    CHECK(std::holds_alternative<CloseCode>(result));
    return std::get<CloseCode>(result);
}

} // namespace

TEST_CASE(openThenJoinGivesTwoSeatsThatHearEachOther)
{
    RoomRegistry rooms(10, 180s);
    const RoomRegistry::Entered first = entered(rooms.enter(open("r", "a"), 1, kStart));
    CHECK_EQUAL(first.seat, 0);
    CHECK_EQUAL(first.peer, kNobody);
    CHECK_EQUAL(first.displaced, kNobody);
    const RoomRegistry::Entered second = entered(rooms.enter(join("r", "b"), 2, kStart));
    CHECK_EQUAL(second.seat, 1);
    CHECK_EQUAL(second.peer, ConnectionId{1}); // seat 0 is told "1 peer 1"
    CHECK_EQUAL(second.displaced, kNobody);
    CHECK_EQUAL(rooms.peerOf("r", 0), ConnectionId{2});
    CHECK_EQUAL(rooms.peerOf("r", 1), ConnectionId{1});
    CHECK_EQUAL(rooms.size(), std::size_t{1});
}

TEST_CASE(refusals)
{
    struct Row {
        const char* name;
        Claim claim;
        CloseCode code;
    };
    const Row rows[] = {
        {"open of a room that exists, by its own seat", open("r", "a"), CloseCode::RoomExists},
        {"open of a room that exists, by another", open("r", "c"), CloseCode::RoomExists},
        {"join of a room that does not exist", join("s", "a"), CloseCode::UnknownRoom},
        {"a third seat", join("r", "c"), CloseCode::RoomFull},
    };
    for (const Row& row : rows) {
        checks::Row named(row.name);
        RoomRegistry rooms(10, 180s);
        entered(rooms.enter(open("r", "a"), 1, kStart));
        entered(rooms.enter(join("r", "b"), 2, kStart));
        CHECK_EQUAL(refused(rooms.enter(row.claim, 3, kStart)), row.code);
        // Nothing of the room changed: the two seats still reach each other.
        CHECK_EQUAL(rooms.peerOf("r", 0), ConnectionId{2});
        CHECK_EQUAL(rooms.peerOf("r", 1), ConnectionId{1});
    }
}

TEST_CASE(aSeatComesBackAndItsOlderConnectionIsDisplaced)
{
    RoomRegistry rooms(10, 180s);
    entered(rooms.enter(open("r", "a"), 1, kStart));
    entered(rooms.enter(join("r", "b"), 2, kStart));
    // Either seat, by its secret, while its older connection is still open.
    const RoomRegistry::Entered back = entered(rooms.enter(join("r", "b"), 3, kStart + 1s));
    CHECK_EQUAL(back.seat, 1);
    CHECK_EQUAL(back.displaced, ConnectionId{2});
    CHECK_EQUAL(back.peer, ConnectionId{1});
    const RoomRegistry::Entered opener = entered(rooms.enter(join("r", "a"), 4, kStart + 2s));
    CHECK_EQUAL(opener.seat, 0);
    CHECK_EQUAL(opener.displaced, ConnectionId{1});
    CHECK_EQUAL(opener.peer, ConnectionId{3});
    // The displaced connections' leaving changes nothing.
    CHECK_EQUAL(rooms.leave("r", 1, 2, kStart + 3s), kNobody);
    CHECK_EQUAL(rooms.leave("r", 0, 1, kStart + 3s), kNobody);
    CHECK_EQUAL(rooms.peerOf("r", 0), ConnectionId{3});
    CHECK_EQUAL(rooms.peerOf("r", 1), ConnectionId{4});
}

TEST_CASE(leavingTellsTheOtherSeatAndKeepsTheSeat)
{
    RoomRegistry rooms(10, 180s);
    entered(rooms.enter(open("r", "a"), 1, kStart));
    entered(rooms.enter(join("r", "b"), 2, kStart));
    CHECK_EQUAL(rooms.leave("r", 1, 2, kStart), ConnectionId{1}); // seat 0 hears "1 peer 0"
    CHECK_EQUAL(rooms.peerOf("r", 0), kNobody);                    // its messages are dropped
    // The seat is still the device's: a third device is refused, the second comes back.
    CHECK_EQUAL(refused(rooms.enter(join("r", "c"), 3, kStart)), CloseCode::RoomFull);
    const RoomRegistry::Entered back = entered(rooms.enter(join("r", "b"), 4, kStart));
    CHECK_EQUAL(back.seat, 1);
    CHECK_EQUAL(back.displaced, kNobody);
    CHECK_EQUAL(back.peer, ConnectionId{1});
    // The last one leaving has nobody to tell.
    CHECK_EQUAL(rooms.leave("r", 0, 1, kStart), ConnectionId{4});
    CHECK_EQUAL(rooms.leave("r", 1, 4, kStart), kNobody);
}

TEST_CASE(aRoomWithoutConnectionsExpires)
{
    struct Row {
        std::chrono::milliseconds away; // how long after the last seat left the join comes
        bool stillThere;
    };
    const Row rows[] = {{0ms, true}, {179999ms, true}, {180000ms, false}, {3600000ms, false}};
    for (const Row& row : rows) {
        checks::Row named(std::to_string(row.away.count()) + " ms away");
        RoomRegistry rooms(10, 180s);
        entered(rooms.enter(open("r", "a"), 1, kStart));
        entered(rooms.enter(join("r", "b"), 2, kStart));
        rooms.leave("r", 0, 1, kStart);
        rooms.leave("r", 1, 2, kStart + 10s);
        const auto result = rooms.enter(join("r", "a"), 3, kStart + 10s + row.away);
        CHECK_EQUAL(std::holds_alternative<RoomRegistry::Entered>(result), row.stillThere);
        if (!row.stillThere) {
            CHECK_EQUAL(refused(result), CloseCode::UnknownRoom);
            CHECK_EQUAL(rooms.size(), std::size_t{0});
        }
    }
}

TEST_CASE(aRoomWithAConnectedSeatNeverExpires)
{
    RoomRegistry rooms(10, 180s);
    entered(rooms.enter(open("r", "a"), 1, kStart));
    entered(rooms.enter(join("r", "b"), 2, kStart));
    rooms.leave("r", 1, 2, kStart);
    CHECK_EQUAL(rooms.expire(kStart + 24h), std::size_t{0});
    // Its second seat comes back a day later.
    CHECK(std::holds_alternative<RoomRegistry::Entered>(rooms.enter(join("r", "b"), 3, kStart + 24h)));
}

TEST_CASE(aRoomEmptiedTwiceExpiresFromTheLastTime)
{
    RoomRegistry rooms(10, 180s);
    entered(rooms.enter(open("r", "a"), 1, kStart));
    rooms.leave("r", 0, 1, kStart);
    entered(rooms.enter(join("r", "a"), 2, kStart + 100s));
    rooms.leave("r", 0, 2, kStart + 150s);
    // The first emptiness would have ended at 180 s; the room is kept until 330 s.
    CHECK_EQUAL(rooms.expire(kStart + 200s), std::size_t{0});
    CHECK_EQUAL(rooms.expire(kStart + 329s), std::size_t{0});
    CHECK_EQUAL(rooms.expire(kStart + 330s), std::size_t{1});
    CHECK_EQUAL(refused(rooms.enter(join("r", "a"), 3, kStart + 330s)), CloseCode::UnknownRoom);
}

TEST_CASE(theMostRooms)
{
    RoomRegistry rooms(2, 180s);
    entered(rooms.enter(open("r1", "a"), 1, kStart));
    entered(rooms.enter(open("r2", "a"), 2, kStart));
    CHECK_EQUAL(refused(rooms.enter(open("r3", "a"), 3, kStart)), CloseCode::TooManyRooms);
    // Joins are no new rooms.
    CHECK(std::holds_alternative<RoomRegistry::Entered>(rooms.enter(join("r1", "b"), 4, kStart)));
    // An expired room makes room.
    rooms.leave("r2", 0, 2, kStart);
    CHECK_EQUAL(refused(rooms.enter(open("r3", "a"), 5, kStart + 179s)), CloseCode::TooManyRooms);
    CHECK(std::holds_alternative<RoomRegistry::Entered>(rooms.enter(open("r3", "a"), 6, kStart + 180s)));
    CHECK_EQUAL(rooms.size(), std::size_t{2});
}
