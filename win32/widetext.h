#pragma once

// Text between the Windows API, whose wchar_t is UTF-16 there, and the game's steps, which take
// char16_t: the same code units, another type.

#include <windows.h>

#include <string>
#include <string_view>

inline std::u16string utf16(std::wstring_view text)
{
    return {text.begin(), text.end()};
}

inline std::wstring wide(std::u16string_view text)
{
    return {text.begin(), text.end()};
}

// A window's text, a control's included.
inline std::wstring windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)), L'\0');
    if (!text.empty())
        text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size() + 1))));
    return text;
}
