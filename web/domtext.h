#pragma once

// The page's DOM through embind: the game's UTF-16 texts go to and from JavaScript strings as
// they are, since both count in UTF-16 units.

#include <emscripten/val.h>

#include <string>
#include <string_view>

namespace web {

inline emscripten::val jsText(std::u16string_view text)
{
    return emscripten::val(std::u16string(text));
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
