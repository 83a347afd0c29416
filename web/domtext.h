#pragma once

// The page's DOM through embind: the game's UTF-16 texts go to and from JavaScript strings as
// they are, since both count in UTF-16 units.

#include "codepage.h"
#include "utf8.h"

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

// A box's text, which may be a word of a hundred thousand characters: the browser's own UTF-8
// encoder writes it into the module's memory in one call, where embind's conversion walks it
// in JavaScript unit by unit (3.5 ms of a round start on such a word, in Chromium's profiler).
// The encoder makes a lone surrogate U+FFFD, which the code page holds no more than the
// surrogate itself.
inline std::u16string boxText(const emscripten::val& text)
{
    using emscripten::val;
    static const val encoder = val::global("TextEncoder").new_();
    // A UTF-16 unit takes at most three bytes of UTF-8, a pair of them four.
    std::string bytes(3 * text["length"].as<std::size_t>(), '\0');
    const val written = encoder.call<val>("encodeInto", text,
        val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<std::uint8_t*>(bytes.data()))))["written"];
    bytes.resize(written.as<std::size_t>());
    return hangman::utf8::toUtf16(bytes);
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
