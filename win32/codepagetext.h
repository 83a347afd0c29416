#pragma once

// What the boxes let in: the game counts in Windows-1252 bytes, so a character without a byte
// there is not taken.

// Whether a typed character may go into a box (codepage::isTypeable), for the Windows API's
// wide characters.
bool isTypeable(wchar_t character);

#include <cstddef>
#include <string_view>

// A text as another program left it in a block of memory: up to its first NUL, and never past
// the block's end, whether the program wrote a NUL or not.
std::u16string_view textInBlock(const wchar_t* block, std::size_t bytes);
