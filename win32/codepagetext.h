#pragma once

// What the boxes let in: the game counts in Windows-1252 bytes, so a character without a byte
// there is not taken.

// Whether a typed character may go into a box: one the code page holds that is no control
// character. Editing keys (Backspace, Ctrl+C and the like) come as control characters too and
// are the box's own business, not text.
bool isTypeable(wchar_t character);
