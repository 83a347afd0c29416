#include "spokenstate.h"

#include "gametexts.h"

namespace hangman {
namespace {

bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u'\v' || unit == u'\f';
}

// The words of a text (the runs between blanks, a colon counted as a blank), each handed on as
// it is found.
template<typename Take>
void forEachWord(std::u16string_view text, bool colonIsBlank, Take take)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto separates = [&](char16_t unit) { return isBlank(unit) || (colonIsBlank && unit == u':'); };
        if (separates(text[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < text.size() && !separates(text[at]))
            ++at;
        take(text.substr(start, at - start));
    }
}

} // namespace

std::u16string spokenState(std::u16string_view pattern, std::u16string_view tries)
{
    // One pass over the pattern, since it is spoken after every guess and may be long.
    const std::u16string_view blank(gametexts::kSpokenBlank);
    std::u16string spoken;
    spoken.reserve(pattern.size() * blank.size() + tries.size() + 2);
    forEachWord(pattern, false, [&](std::u16string_view word) {
        if (!spoken.empty())
            spoken += u' ';
        spoken += word == u"_" ? blank : word;
    });
    if (!spoken.empty())
        spoken += u", ";
    bool first = true;
    forEachWord(tries, true, [&](std::u16string_view word) {
        if (!first)
            spoken += u' ';
        spoken += word;
        first = false;
    });
    return spoken;
}

} // namespace hangman
