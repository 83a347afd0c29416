/*
 * Runs one table of byte strings through the UTF-8 conversions. The lenient toUtf16 must put
 * U+FFFD in place of malformed bytes, where toUtf16Exactly must give nothing at all. Rows that are
 * well formed must also come back unchanged through fromUtf16.
 */
#include "check.h"
#include "utf8.h"

#include <optional>
#include <string>

using namespace hangman;

namespace {

struct Converted {
    const char* name;
    std::string bytes;
    std::u16string units;
};

// Some literals are split because a hex escape takes in every hex digit that follows: "\x9F" and
// "e" in one literal would read as \x9Fe.
const Converted kConverted[] = {
    {"nothing", "", u""},
    {"ASCII", "Galgen", u"Galgen"},
    {"two bytes", "Stra\xC3\x9F" "e", u"Straße"},
    {"three bytes", "\xE2\x82\xAC 5", u"€ 5"},
    {"four bytes, a surrogate pair", "a\xF0\x9F\x98\x80" "b", u"a\U0001F600b"},
    {"the last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"a lone continuation byte", "a\x80" "b", u"a\uFFFDb"},
    {"a sequence cut short by ASCII", "\xC3" "a", u"\uFFFDa"},
    {"a sequence cut short at the end", "a\xE2\x82", u"a\uFFFD"},
    {"an overlong slash", "\xC0\xAF/", u"\uFFFD/"},
    {"an encoded surrogate", "\xED\xA0\x80!", u"\uFFFD!"},
    {"beyond Unicode", "\xF4\x90\x80\x80", u"\uFFFD"},
    {"a byte that begins nothing", "\xFF\xFE", u"\uFFFD\uFFFD"},
    {"a lead byte after a cut sequence", "\xE2\x82\xC3\xA4", u"\uFFFDä"},
};

} // namespace

TEST_CASE(toUtf16)
{
    for (const Converted& converted : kConverted) {
        const checks::Row row(converted.name);
        CHECK_EQUAL(utf8::toUtf16(converted.bytes), converted.units);
    }
}

// Strictly: the rows that are UTF-8 throughout convert as above and back to their very bytes;
// every row with a U+FFFD in its units came from bytes that are not, and gives nothing.
TEST_CASE(toUtf16ExactlyAndBack)
{
    for (const Converted& converted : kConverted) {
        const checks::Row row(converted.name);
        // No row may hold a genuine, correctly encoded U+FFFD, since it would count as malformed
        // here.
        const bool wellFormed = converted.units.find(u'\uFFFD') == std::u16string::npos;
        const std::optional<std::u16string> units = utf8::toUtf16Exactly(converted.bytes);
        CHECK_EQUAL(units.has_value(), wellFormed);
        if (wellFormed) {
            CHECK_EQUAL(*units, converted.units);
            CHECK_EQUAL(utf8::fromUtf16(converted.units).value_or("(nothing)"), converted.bytes);
        }
    }
}

TEST_CASE(fromUtf16RefusesALoneSurrogate)
{
    for (const std::u16string& lone : {std::u16string(u"a") + char16_t(0xD800), std::u16string(1, char16_t(0xDC00)) + u"b",
                                       std::u16string(1, char16_t(0xD83D)) + u"x"})
        CHECK(!utf8::fromUtf16(lone).has_value());
}
