#pragma once

// The game's options, read alike by every edition from the words after the program's name, as
// the platform splits its command line: --allein, --wortliste DATEI (or --wortliste=DATEI),
// -h or --help, -v or --version. Any other word, an option or not, is wrong, and so is
// --wortliste without a name: each is told in one line, and the program ends with status 2.

#include <string>
#include <vector>

namespace hangman {

struct Options {
    enum class Answer { Play, Help, Version, Wrong };
    Answer answer = Answer::Play;
    bool alone = false;
    std::u16string wordList; // empty for the edition's own list
    std::u16string problem; // for Wrong: what is wrong, as one line
};

Options readOptions(const std::vector<std::u16string>& words);

// The exit status of a command line that is wrong.
inline constexpr int kWrongCommandLine = 2;

} // namespace hangman
