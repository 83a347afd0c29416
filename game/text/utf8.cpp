/*
 * Converts text between UTF-8 and UTF-16. Both ways into UTF-16 share decodeOne and putUtf16 and
 * differ in what a malformed sequence does: toUtf16 marks it and reads on, toUtf16Exactly gives up
 * the whole text. The way back joins surrogate pairs into one code point before it writes the
 * bytes.
 */
#include "utf8.h"

#include <iterator>

namespace hangman::utf8 {

std::u16string toUtf16(std::string_view text)
{
    // Never more units than bytes; written in place, since a long word is a hundred thousand.
    std::u16string units(text.size(), u'\0');
    auto out = units.begin();
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            *out++ = byte;
            ++at;
            continue;
        }
        const std::size_t start = at;
        const std::optional<char32_t> character = decodeOne(text, at);
        if (!character) {
            // decodeOne may have swallowed the byte that broke the sequence, so the search
            // restarts after the first one: E2 41 becomes U+FFFD and then "A".
            at = start + 1;
            // At most three continuation bytes go with the first; a fourth gets a U+FFFD of its
            // own.
            while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80 && at - start < 4)
                ++at;
            *out++ = u'\uFFFD';
        } else {
            out = putUtf16(*character, out);
        }
    }
    units.erase(out, units.end());
    return units;
}

std::optional<std::u16string> toUtf16Exactly(std::string_view text)
{
    std::u16string units;
    units.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> character = decodeOne(text, at);
        if (!character)
            return std::nullopt;
        putUtf16(*character, std::back_inserter(units));
    }
    return units;
}

std::optional<std::string> fromUtf16(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        char32_t character = text[at];
        if (character >= 0xD800 && character <= 0xDBFF) {
            // The end is tested first, so a high half in last place never reads beyond the text.
            if (at + 1 == text.size() || text[at + 1] < 0xDC00 || text[at + 1] > 0xDFFF)
                return std::nullopt;
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the increment steps over the low
            // half.
            character = 0x10000 + ((character - 0xD800) << 10) + (text[++at] - 0xDC00);
        } else if (character >= 0xDC00 && character <= 0xDFFF) {
            return std::nullopt;
        }
        if (character < 0x80) {
            bytes += static_cast<char>(character);
        } else if (character < 0x800) {
            // "é", U+00E9, becomes C3 A9: the upper bits go into the lead byte, the lower six into
            // the next.
            bytes += static_cast<char>(0xC0 | (character >> 6));
            bytes += static_cast<char>(0x80 | (character & 0x3F));
        } else if (character < 0x10000) {
            bytes += static_cast<char>(0xE0 | (character >> 12));
            bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (character & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (character >> 18));
            bytes += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (character & 0x3F));
        }
    }
    return bytes;
}

} // namespace hangman::utf8
