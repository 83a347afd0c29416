#pragma once

// The game's command line on Windows: split as Windows splits it, then read by the options every
// edition shares (options.h), so that each line gets the same answer as on the desktop.

#include "options.h"

#include <string>

struct CommandLine {
    using Answer = hangman::Options::Answer;
    Answer answer = Answer::Play;
    bool alone = false;
    std::wstring wordList; // empty for the list beside the program
    std::u16string problem; // for Wrong: what is wrong, as one line

    static CommandLine read(const wchar_t* commandLine);
};

// Where the list beside the program is: wortliste.txt in the program's folder.
std::wstring defaultWordList();

// Shows a text on the console the program was started from, or in a message box without one.
void tell(const std::u16string& text, bool isError);
// Shows a problem that ends the program in a message box, and as the same line on standard
// error where there is one (a console, or a file or pipe it was sent to).
void report(const std::u16string& problem);
