#pragma once

// What the boxes let in: the game counts in Windows-1252 bytes, so a character without a byte
// there is not taken.

// Whether a typed character may go into a box (codepage::isTypeable), for the Windows API's
// wide characters.
bool isTypeable(wchar_t character);
