#pragma once

// Playing alone, written once for both windows: the command line's answers, and the words,
// loaded from a list with what to tell the player when the list gives none.

#include "wordlist.h"
#include "wordpicker.h"

#include <functional>
#include <future>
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

// A large list is sampled (its words then say isSampling) and its whole checked later with a
// WholeListCheck; a small one, or one that sampling finds too few words in, is read whole.
LoadedWords loadWords(const FileName& file, std::u16string_view shownName);
// The same for a list read by other means (the browser reads a file the player chooses).
LoadedWords loadedWords(WordList list, std::u16string_view shownName);

// A sampled list read whole on a thread of its own, while the game plays: it finds what only the
// whole file tells (a line that is not UTF-8, each word once), and the words then come from it.
class WholeListCheck {
public:
    // Starts reading at once; `arrived` is called on the reading thread once the verdict is in,
    // for the window to call take on its own thread.
    WholeListCheck(FileName file, std::u16string shownName, std::function<void()> arrived);

    // The problem line, as loadWords would have told it, when the whole list gives no words (the
    // game then ends as it does on a bad list); else nothing, and `words` picks from the whole
    // list from now on.
    std::optional<std::u16string> take(WordPicker& words);

private:
    std::u16string shownName_;
    std::future<WordList> reading_;
};

} // namespace hangman
