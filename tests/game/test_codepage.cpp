/*
 * Pins down the code page conversions in both directions, for single characters and for whole
 * texts, and the choice of characters that may be typed. Tables name characters with a byte of
 * their own and characters without one. A sweep over the 256 byte values then catches what the
 * tables leave out. Rows name the entry being checked, since the check itself stands in a loop.
 */
#include "check.h"
#include "codepage.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace hangman;

namespace {

struct Held {
    const char* name;
    char32_t character;
    // An int from 0 to 255, so bytes from 0x80 up compare without a sign.
    int byte;
};

constexpr Held kHeld[] = {
    {"A", U'A', 0x41},
    {"blank", U' ', 0x20},
    {"NUL", 0, 0x00},
    {"DEL", 0x7F, 0x7F},
    {"euro", U'€', 0x80},
    {"low quote", U'‚', 0x82},
    {"f hook", U'ƒ', 0x83},
    {"ellipsis", U'…', 0x85},
    {"S caron", U'Š', 0x8A},
    {"OE", U'Œ', 0x8C},
    {"Z caron", U'Ž', 0x8E},
    {"left single quote", U'‘', 0x91},
    {"right double quote", U'”', 0x94},
    {"em dash", U'—', 0x97},
    {"trade mark", U'™', 0x99},
    {"oe", U'œ', 0x9C},
    {"z caron", U'ž', 0x9E},
    {"Y diaeresis", U'Ÿ', 0x9F},
    {"no-break space", 0xA0, 0xA0},
    {"Ä", U'Ä', 0xC4},
    {"ß", U'ß', 0xDF},
    {"ä", U'ä', 0xE4},
    {"ÿ", U'ÿ', 0xFF},
};

// 0x80 and 0x9F stand here although bytes of those values are in use: the bytes mean € and Ÿ, not
// the control characters with the same numbers.
constexpr char32_t kNotHeld[] = {
    0x80, 0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x9F, // C1 controls
    U'Ā',                                      // A macron
    U'ẞ',                                      // capital sharp s
    U'Ж',                                      // Cyrillic
    0xFFFD,                                    // replacement character
    0x1F600,                                   // emoji
    0x110000,                                  // beyond Unicode
};

} // namespace

TEST_CASE(characters)
{
    for (const Held& held : kHeld) {
        const checks::Row row(held.name);
        const auto encoded = codepage::encode(held.character);
        // A failed check throws, so the dereference below is reached only with a value.
        CHECK(encoded);
        CHECK_EQUAL(int(static_cast<unsigned char>(*encoded)), held.byte);
        CHECK(codepage::canEncode(held.character));
        CHECK_EQUAL(codepage::decode(static_cast<char>(held.byte)), held.character);
    }
}

TEST_CASE(notHeld)
{
    for (const char32_t character : kNotHeld) {
        const checks::Row row(checks::show(character));
        CHECK(!codepage::canEncode(character));
        CHECK(!codepage::encode(character));
    }
}

TEST_CASE(everyDefinedByteRoundTrips)
{
    int undefined = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const checks::Row row("byte " + std::to_string(byte));
        const char32_t character = codepage::decode(static_cast<char>(byte));
        // An undefined byte decodes to the replacement character, which has no byte to go back to,
        // so it is counted and left out of the round trip.
        if (character == U'\uFFFD') {
            ++undefined;
            continue;
        }
        const auto back = codepage::encode(character);
        CHECK(back && static_cast<unsigned char>(*back) == byte);
    }
    // The count and the five named bytes together leave no room for a sixth undefined one.
    CHECK_EQUAL(undefined, 5);
    for (const int byte : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        CHECK_EQUAL(codepage::decode(static_cast<char>(byte)), U'\uFFFD');
}

TEST_CASE(textIsRefusedWholeForOneForeignCharacter)
{
    // The literal is split after \xDF because a hex escape would otherwise take the following e as
    // one more digit.
    CHECK_EQUAL(codepage::encode(std::u16string_view(u"Straße €")), std::optional<std::string>("Stra\xDF" "e \x80"));
    CHECK_EQUAL(codepage::decode("Stra\xDF" "e \x80"), std::u16string(u"Straße €"));
    CHECK_EQUAL(codepage::encode(std::u16string_view(u"")), std::optional<std::string>(""));
    CHECK(!codepage::encode(std::u16string_view(u"Stra\u1E9Ee")));
    CHECK(!codepage::encode(std::u16string_view(u"smile \U0001F600"))); // a surrogate pair
}

TEST_CASE(typeableCharacters)
{
    struct Typed {
        const char* name;
        char32_t character;
        bool typeable;
    };
    std::vector<Typed> table = {
        {"A", U'A', true},
        {"ä", U'ä', true},
        {"ß", U'ß', true},
        {"euro", U'€', true},
        {"blank", U' ', true},
        {"tilde", U'~', true},
        {"no-break space", 0xA0, true},
        {"ÿ", U'ÿ', true},
        {"DEL", 0x7F, false},
        {"l stroke", U'ł', false},
        {"high surrogate", 0xD800, false},
        {"low surrogate", 0xDFFF, false},
        {"replacement character", 0xFFFD, false},
    };
    // The two loops add 32 rows each. Those rows share a name, so the row text below adds the code
    // point.
    for (char32_t control = 0x00; control <= 0x1F; ++control)
        table.push_back({"C0 control", control, false});
    for (char32_t control = 0x80; control <= 0x9F; ++control)
        table.push_back({"C1 control", control, false});
    for (const Typed& typed : table) {
        const checks::Row row(std::string(typed.name) + " " + checks::show(typed.character));
        CHECK_EQUAL(codepage::isTypeable(typed.character), typed.typeable);
    }
}
