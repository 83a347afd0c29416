/*
 * Gives out a room's two seats and turns its record into text and back. openedRoom starts a record
 * and joinSeat changes it in place; encodeRecord writes it, and decodeRecord takes back just the
 * one spelling the writer uses, so equal records have equal texts. Whatever is malformed ends as
 * nullopt, without a half-read record.
 */
#include "roomrecord.h"

#include <charconv>

namespace relay {
namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string hex(std::string_view bytes)
{
    std::string out;
    for (const char byte : bytes) {
        // A plain char may be negative, which would make the shift below index before kHex. Byte
        // 0xAF is 175: 175 >> 4 is 10 and 175 & 15 is 15, giving "af".
        const auto value = static_cast<unsigned char>(byte);
        out += kHex[value >> 4];
        out += kHex[value & 0xF];
    }
    return out;
}

std::optional<std::string> unhex(std::string_view text)
{
    // 64 digits are 32 bytes; the fixed even length also means that each step below finds a full
    // pair.
    if (text.size() != 64)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (const char c : text.substr(i, 2)) {
            // Capital digits are not in kHex and so are refused, which keeps to one spelling for
            // each digest.
            const std::size_t digit = std::string_view(kHex).find(c);
            if (digit == std::string_view::npos || c == '\0')
                return std::nullopt;
            value = value * 16 + static_cast<int>(digit);
        }
        out += static_cast<char>(value);
    }
    return out;
}

std::optional<std::uint64_t> generation(std::string_view text)
{
    std::uint64_t value = 0;
    // from_chars reports overflow as an error but stops quietly at the first non-digit, so "12x"
    // is caught only by comparing end.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // One way to write each: no leading zero, never 0.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0 || text.front() == '0')
        return std::nullopt;
    return value;
}

} // namespace

RoomRecord openedRoom(const Claim& claim)
{
    RoomRecord record;
    record.seats[0] = SeatRecord{claim.seatDigest, 1};
    return record;
}

std::variant<Claimed, CloseCode> joinSeat(RoomRecord& record, const Claim& claim)
{
    // The claimant's own seat is sought before a free one, so a device can return to a full room
    // and never holds both seats.
    for (int index = 0; index < 2; ++index) {
        std::optional<SeatRecord>& seat = record.seats[static_cast<std::size_t>(index)];
        if (seat && seat->digest == claim.seatDigest) {
            ++seat->generation;
            return Claimed{index, seat->generation};
        }
    }
    if (!record.seats[1]) {
        record.seats[1] = SeatRecord{claim.seatDigest, 1};
        return Claimed{1, 1};
    }
    return CloseCode::RoomFull;
}

std::string encodeRecord(const RoomRecord& record)
{
    std::string out = "1";
    // An empty seat leaves no mark, so the text relies on seat 0 being filled first, as openedRoom
    // does; seat 1 alone would read back as seat 0.
    for (const std::optional<SeatRecord>& seat : record.seats)
        if (seat)
            out += ' ' + hex(seat->digest) + ' ' + std::to_string(seat->generation);
    return out;
}

std::optional<RoomRecord> decodeRecord(std::string_view text)
{
    if (!text.starts_with("1 "))
        return std::nullopt;
    text.remove_prefix(2);
    RoomRecord record;
    for (std::size_t index = 0; index < 2 && !text.empty(); ++index) {
        const std::size_t blank = text.find(' ');
        if (blank == std::string_view::npos)
            return std::nullopt;
        const std::optional<std::string> digest = unhex(text.substr(0, blank));
        text.remove_prefix(blank + 1);
        const std::size_t next = text.find(' ');
        const std::optional<std::uint64_t> count = generation(text.substr(0, next));
        if (!digest || !count)
            return std::nullopt;
        record.seats[index] = SeatRecord{*digest, *count};
        text = next == std::string_view::npos ? std::string_view() : text.substr(next + 1);
        if (next != std::string_view::npos && text.empty())
            return std::nullopt; // a blank at the end
    }
    // Text left over here would be a third seat, and "1 " alone gets here with no seat at all.
    if (!text.empty() || !record.seats[0])
        return std::nullopt;
    // Two seats are two devices.
    if (record.seats[1] && record.seats[1]->digest == record.seats[0]->digest)
        return std::nullopt;
    return record;
}

} // namespace relay
