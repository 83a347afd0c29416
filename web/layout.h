#pragma once

// Which of the page's two layouts an element is in: hangman.css sets --layout to "touch" on the
// window area where a finger plays, and every control inherits it; the form's layout leaves it
// unset.

#include <emscripten/val.h>

#include <string>

namespace web {

inline bool inTouchLayout(const emscripten::val& element)
{
    const emscripten::val style = emscripten::val::global("window").call<emscripten::val>("getComputedStyle", element);
    return style.call<std::string>("getPropertyValue", std::string("--layout")).find("touch") != std::string::npos;
}

} // namespace web
