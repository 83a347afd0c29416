#include "utf8.h"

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
            at = start + 1;
            while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80 && at - start < 4)
                ++at;
            *out++ = u'\uFFFD';
        } else if (*character < 0x10000) {
            *out++ = static_cast<char16_t>(*character);
        } else {
            const char32_t above = *character - 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (above >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (above & 0x3FF));
        }
    }
    units.erase(out, units.end());
    return units;
}

} // namespace hangman::utf8
