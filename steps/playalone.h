#pragma once

// Playing alone, written once for both windows: the command line's answers, and the words,
// loaded from a list with what to tell the player when the list gives none.

#include "wordlist.h"
#include "wordpicker.h"

#include <optional>
#include <string>
#include <string_view>

namespace hangman {

// What --help shows, naming the platform's default list.
std::u16string helpText(std::u16string_view defaultList);
// What --version shows.
std::u16string versionText();

struct LoadedWords {
    std::optional<WordPicker> words;
    // Without words: one line that names the file as the player gave it and says what is wrong.
    std::u16string problem;
};

LoadedWords loadWords(const FileName& file, std::u16string_view shownName);
// The same for a list read by other means (the browser reads a file the player chooses).
LoadedWords loadedWords(WordList list, std::u16string_view shownName);

} // namespace hangman
