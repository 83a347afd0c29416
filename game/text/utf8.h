#pragma once

// UTF-8, as word lists come in and as the browser hands a text over fastest.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hangman::utf8 {

// One code point decoded at `at`, which moves past it; nothing for a malformed, overlong or
// surrogate sequence. Inline: a word list's whole reading calls it for every letter.
inline std::optional<char32_t> decodeOne(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80)
        return lead;
    std::size_t extra = 0;
    char32_t value = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    for (; extra > 0; --extra) {
        if (at == text.size())
            return std::nullopt;
        const auto next = static_cast<unsigned char>(text[at++]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

// One code point as UTF-16 at `out`, one unit or a surrogate pair; the place after it.
template <typename Out>
Out putUtf16(char32_t character, Out out)
{
    if (character < 0x10000) {
        *out++ = static_cast<char16_t>(character);
        return out;
    }
    const char32_t above = character - 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (above >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (above & 0x3FF));
    return out;
}

// The text in UTF-16. What is not UTF-8 becomes U+FFFD: one for each byte that cannot begin a
// character, or for a broken sequence's first byte and the continuation bytes after it.
std::u16string toUtf16(std::string_view text);

// The same for a text that must be UTF-8 throughout: nothing when any of it is not.
std::optional<std::u16string> toUtf16Exactly(std::string_view text);

// UTF-16 as UTF-8; nothing for a surrogate without its pair.
std::optional<std::string> fromUtf16(std::u16string_view text);

} // namespace hangman::utf8
