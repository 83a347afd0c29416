#pragma once

// The page's DOM through embind: the game's UTF-16 texts go to and from JavaScript strings as
// they are, since both count in UTF-16 units.

#include "codepage.h"

#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace web {

// One TextDecoder call over the text where it lies in the module's memory: a long pattern
// crosses in one go, where embind's own string conversion copies it and then walks it unit by
// unit. The game's texts are all in its code page, so they go as its bytes through the
// browser's own Windows-1252 decoder, which gives a one-byte string where it can, and the
// browser lays that out faster; anything else goes as UTF-16 (WebAssembly is little-endian).
inline emscripten::val jsText(std::u16string_view text)
{
    using emscripten::val;
    static const val codePage = val::global("TextDecoder").new_(val("windows-1252"));
    static const val utf16 = val::global("TextDecoder").new_(val("utf-16le"));
    if (text.empty())
        return val("");
    if (const auto bytes = hangman::codepage::encode(text)) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
        return codePage.call<val>("decode", val(emscripten::typed_memory_view(bytes->size(), data)));
    }
    const auto* units = reinterpret_cast<const std::uint16_t*>(text.data());
    return utf16.call<val>("decode", val(emscripten::typed_memory_view(text.size(), units)));
}

inline std::u16string gameText(const emscripten::val& text)
{
    return text.as<std::u16string>();
}

inline emscripten::val document()
{
    return emscripten::val::global("document");
}

inline emscripten::val elementById(const char* id)
{
    return document().call<emscripten::val>("getElementById", emscripten::val(id));
}

} // namespace web
