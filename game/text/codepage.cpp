#include "codepage.h"

#include <algorithm>
#include <array>

namespace hangman::codepage {
namespace {

constexpr char32_t kUndefined = U'\uFFFD';

// Bytes 0x80 to 0x9F; every other byte is the Unicode character of the same number.
constexpr std::array<char32_t, 32> kHighControlRange = {
    U'\u20AC', kUndefined, U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', kUndefined, U'\u017D', kUndefined,
    kUndefined, U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', kUndefined, U'\u017E', U'\u0178',
};
constexpr char32_t kRangeStart = 0x80;
constexpr char32_t kRangeEnd = 0xA0;
constexpr char32_t kLastByte = 0xFF;

} // namespace

std::optional<char> encode(char32_t character)
{
    if (character < kRangeStart || (character >= kRangeEnd && character <= kLastByte))
        return static_cast<char>(character);
    const auto found = std::find(kHighControlRange.begin(), kHighControlRange.end(), character);
    if (character == kUndefined || found == kHighControlRange.end())
        return std::nullopt;
    return static_cast<char>(kRangeStart + static_cast<char32_t>(found - kHighControlRange.begin()));
}

bool canEncode(char32_t character)
{
    return encode(character).has_value();
}

bool isTypeable(char32_t character)
{
    const bool control = character < U' ' || character == U'\x7F';
    return !control && canEncode(character);
}

bool isTypeable(std::u16string_view text)
{
    for (const char16_t unit : text)
        if (!isTypeable(char32_t{unit}))
            return false;
    return true;
}

std::optional<std::string> encode(std::u16string_view text)
{
    // Written in place rather than appended: a pattern of a long word is hundreds of thousands
    // of units, and in WebAssembly each append is a call of its own.
    std::string bytes(text.size(), '\0');
    auto out = bytes.begin();
    for (const char16_t unit : text) {
        // Most units stand for themselves; only the rest need the table.
        if (unit < kRangeStart) {
            *out++ = static_cast<char>(unit);
            continue;
        }
        const auto byte = encode(char32_t(unit));
        if (!byte)
            return std::nullopt;
        *out++ = *byte;
    }
    return bytes;
}

char32_t decode(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    if (value >= kRangeStart && value < kRangeEnd)
        return kHighControlRange[value - kRangeStart];
    return value;
}

std::u16string decode(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    auto out = text.begin();
    for (const char byte : bytes)
        *out++ = static_cast<char16_t>(decode(byte)); // every character of it is below U+10000
    return text;
}

} // namespace hangman::codepage
