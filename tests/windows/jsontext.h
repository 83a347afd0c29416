#pragma once

// Text as the test programs under Wine write it in their JSON lines: UTF-8, and quoted with the
// characters JSON escapes.

#include <windows.h>

#include <string>

namespace jsontext {

inline std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}

inline std::string quoted(const std::wstring& text)
{
    std::string out = "\"";
    for (const char byte : utf8(text)) {
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += byte;
        } else if (static_cast<unsigned char>(byte) < 0x20) {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(byte >> 4) & 0xF];
            out += kHex[byte & 0xF];
        } else {
            out += byte;
        }
    }
    return out + "\"";
}

} // namespace jsontext
