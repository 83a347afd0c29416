#pragma once

// What a screen reader says of the round after each step: the pattern's positions, a hidden one
// as its spoken word, and the tries left without the colon, which a screen reader's default
// punctuation level would name.

#include <string>
#include <string_view>

namespace hangman {

// "Strich A Strich Strich, Versuche 11" for the pattern " _ A _ _" and "Versuche: 11"; the tries
// alone when no pattern shows.
std::u16string spokenState(std::u16string_view pattern, std::u16string_view tries);

} // namespace hangman
