#pragma once

// Playing alone, written once for every window: the command line's answers, and the words,
// loaded from a list with what to tell the player when the list gives none, and the game's end
// when a list read whole turns out to give none.

#include "wordlist.h"
#include "wordpicker.h"

#include <atomic>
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
// The same for a list read by other means.
LoadedWords loadedWords(WordList list, std::u16string_view shownName);

// A list as the browser got it: the answer's HTTP status (404: there is no such file; 0 when
// nothing came), its size, and its bytes when they could be read. A list too large to be one
// is best not read at all: takesListOfSize says so before.
struct FetchedList {
    std::u16string shownName;
    int status = 0;
    double size = 0;
    std::optional<std::string> bytes;
};
LoadedWords loadedWords(const FetchedList& list);
bool takesListOfSize(double bytes);

// The status a game ends with when its word list gives no words.
inline constexpr int kBadWordList = 1;

// A sampled list read whole on a thread of its own, while the game plays: it finds what only the
// whole file tells (a line that is not UTF-8, each word once), and the words then come from it.
class WholeListCheck {
public:
    // Reads the list whole; its reading ends early once `stop` is set.
    using Reader = std::function<WordList(const std::atomic<bool>& stop)>;

    // Starts reading the file at once; `arrived` is called on the reading thread once the
    // verdict is in, whatever the reading met, for the window to call take on its own thread.
    WholeListCheck(FileName file, std::u16string shownName, std::function<void()> arrived);
    WholeListCheck(Reader read, std::u16string shownName, std::function<void()> arrived);
    // Stops the reading, and waits only for its next megabyte; `arrived` is then not called.
    ~WholeListCheck();
    WholeListCheck(const WholeListCheck&) = delete;
    WholeListCheck& operator=(const WholeListCheck&) = delete;

    // The problem line, as loadWords would have told it, when the whole list gives no words;
    // else nothing, and `words` picks from the whole list from now on.
    std::optional<std::u16string> take(WordPicker& words);

private:
    std::u16string shownName_;
    std::atomic<bool> stop_{false};
    std::future<WordList> reading_;
};

// What a window does to end the game on a list that turns out to give no words.
struct GameEnding {
    std::function<void()> hideWindow;
    // On standard error and in a message box of its own; returns once the box is closed.
    std::function<void(const std::u16string& problem)> report;
    std::function<void(int status)> end;
};

// The whole list's verdict, on the window's thread: the words come from the whole list from now
// on, or the window is hidden, the problem reported as at the start, and the game ends with
// kBadWordList.
void takeWholeList(WholeListCheck& check, WordPicker& words, const GameEnding& ending);

} // namespace hangman
