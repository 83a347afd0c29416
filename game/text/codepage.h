#pragma once

// The game counts one byte per character in the Western European code page Windows-1252.
// These functions carry text between Unicode and that code page.

#include <optional>
#include <string>
#include <string_view>

namespace hangman::codepage {

// True when Windows-1252 holds the character. Its five undefined bytes (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to no character, so the C1 controls U+0080 to U+009F are not held either.
bool canEncode(char32_t character);

// Whether a box may take the character as typed text: one the code page holds that is no
// control character. Editing keys (Backspace, Ctrl+C and the like) come as control characters
// on some desks and are the box's own business, not text.
bool isTypeable(char32_t character);
// The same for a whole text, as a box takes a paste or a drop: every unit of it, or none.
bool isTypeable(std::u16string_view text);

// The byte of a character; nothing when the code page cannot hold it.
std::optional<char> encode(char32_t character);

// The whole text, or nothing when any of its characters cannot be held. Every character of the
// code page is a single UTF-16 unit and a surrogate half is none of them, so the text's UTF-16
// units serve as its characters.
std::optional<std::string> encode(std::u16string_view text);

// The character of a byte; U+FFFD for the five undefined bytes.
char32_t decode(char byte);

std::u16string decode(std::string_view bytes);

} // namespace hangman::codepage
