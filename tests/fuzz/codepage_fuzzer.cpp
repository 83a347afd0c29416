// encode and decode against a table of Windows-1252 made here by the C library's iconv, which
// knows the code page on its own: every character of the code page goes to its byte and back,
// the five bytes it leaves undefined decode to U+FFFD, and every other character is refused, a
// text as a whole when any of its characters is. Every code point is checked once at start; the
// fuzzed input is then read three ways: as bytes to decode, as UTF-16 units to encode, and as
// 32-bit characters to encode one by one.

#include "codepage.h"
#include "fuzzcheck.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <map>
#include <optional>
#include <string>

namespace codepage = hangman::codepage;

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

struct Table {
    std::array<std::optional<char32_t>, 256> characterOf{}; // nothing for an undefined byte
    std::map<char32_t, char> byteOf;
};

Table makeTable()
{
    Table table;
    const iconv_t converter = iconv_open("UTF-32LE", "WINDOWS-1252");
    FUZZ_CHECK(converter != reinterpret_cast<iconv_t>(-1), "the C library's iconv has no WINDOWS-1252");
    for (unsigned value = 0; value < 256; ++value) {
        char in = static_cast<char>(value);
        char out[4] = {};
        char* inAt = &in;
        char* outAt = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 0)
            continue;
        std::uint32_t character = 0;
        for (int i = 3; i >= 0; --i)
            character = (character << 8) | static_cast<unsigned char>(out[i]);
        table.characterOf[value] = char32_t{character};
        table.byteOf[char32_t{character}] = static_cast<char>(value);
    }
    iconv_close(converter);
    // The code page's own documentation: 251 characters, undefined 0x81, 0x8D, 0x8F, 0x90, 0x9D.
    FUZZ_CHECK(table.byteOf.size() == 251, "iconv's table has " + std::to_string(table.byteOf.size()) + " characters");
    for (const unsigned undefined : {0x81u, 0x8Du, 0x8Fu, 0x90u, 0x9Du})
        FUZZ_CHECK(!table.characterOf[undefined], "iconv defines byte " + std::to_string(undefined));
    return table;
}

const Table& table()
{
    static const Table made = makeTable();
    return made;
}

std::string hex(char32_t character)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

void checkCharacter(char32_t character)
{
    const auto found = table().byteOf.find(character);
    const std::optional<char> byte = codepage::encode(character);
    if (found == table().byteOf.end()) {
        FUZZ_CHECK(!byte, hex(character) + " is not in Windows-1252 but encodes");
        FUZZ_CHECK(!codepage::canEncode(character), hex(character));
        FUZZ_CHECK(!codepage::isTypeable(character), hex(character));
        return;
    }
    FUZZ_CHECK(byte && *byte == found->second, hex(character) + " encodes to the wrong byte or none");
    FUZZ_CHECK(codepage::decode(*byte) == character, hex(character) + " does not come back");
    FUZZ_CHECK(codepage::canEncode(character), hex(character));
    const bool control = character < U' ' || character == U'\x7F';
    FUZZ_CHECK(codepage::isTypeable(character) == !control, hex(character));
}

void checkByte(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    const std::optional<char32_t> expected = table().characterOf[value];
    const char32_t decoded = codepage::decode(byte);
    FUZZ_CHECK(decoded == expected.value_or(kReplacement), "byte " + std::to_string(value) + " decodes to " + hex(decoded));
    if (expected)
        FUZZ_CHECK(codepage::encode(decoded) == byte, "byte " + std::to_string(value) + " does not come back");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (unsigned value = 0; value < 256; ++value)
        checkByte(static_cast<char>(value));
    for (char32_t character = 0; character < 0x110000; ++character)
        checkCharacter(character);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // As bytes: the text decodes byte by byte, and a text without undefined bytes comes back.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string decoded = codepage::decode(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size(), fuzzcheck::show(bytes));
    bool defined = true;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::optional<char32_t> expected = table().characterOf[static_cast<unsigned char>(bytes[i])];
        FUZZ_CHECK(decoded[i] == expected.value_or(kReplacement), "position " + std::to_string(i) + " of " + fuzzcheck::show(bytes));
        defined = defined && expected;
    }
    const std::optional<std::string> back = codepage::encode(decoded);
    FUZZ_CHECK(back.has_value() == defined, fuzzcheck::show(bytes));
    if (back)
        FUZZ_CHECK(*back == bytes, fuzzcheck::show(bytes) + " came back as " + fuzzcheck::show(*back));

    // As UTF-16 units, little-endian: the whole text, or nothing when any unit is not held.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    std::string expected;
    bool held = true;
    for (const char16_t unit : units) {
        const auto found = table().byteOf.find(char32_t{unit});
        if (found == table().byteOf.end()) {
            held = false;
            break;
        }
        expected += found->second;
    }
    const std::optional<std::string> encoded = codepage::encode(units);
    FUZZ_CHECK(encoded.has_value() == held, fuzzcheck::show(units));
    if (encoded) {
        FUZZ_CHECK(*encoded == expected, fuzzcheck::show(units) + " encoded as " + fuzzcheck::show(*encoded));
        FUZZ_CHECK(codepage::decode(*encoded) == units, fuzzcheck::show(units));
    }

    // As 32-bit characters, any value at all (beyond U+10FFFF too).
    for (std::size_t at = 0; at + 4 <= size; at += 4) {
        std::uint32_t value = 0;
        std::memcpy(&value, data + at, 4);
        checkCharacter(char32_t{value});
    }
    return 0;
}
