#pragma once

// Windows controls hold UTF-16 text; the game counts in Windows-1252 bytes.

#include <optional>
#include <string>
#include <string_view>

// The text in the code page, or nothing when a character of it has no place there.
std::optional<std::string> toCodePage(std::wstring_view text);

std::wstring fromCodePage(std::string_view bytes);

// Whether a typed character may go into a box: one the code page holds that is no control
// character. Editing keys (Backspace, Ctrl+C and the like) come as control characters too and
// are the box's own business, not text.
bool isTypeable(wchar_t character);
