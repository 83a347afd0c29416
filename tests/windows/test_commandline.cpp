// The Windows edition's command line, as Windows hands it over: one string, the program's name
// first, quoted when it holds a blank.

#include "answername.h"
#include "check.h"
#include "commandline.h"
#include "gametexts.h"
#include "widetext.h"

#include <windows.h>

#include <string>

namespace {

// A row's name: the command line, its letters beyond ASCII as '?'.
std::string rowName(std::wstring_view commandLine)
{
    std::string name;
    for (const wchar_t c : commandLine)
        name += c < 0x80 ? static_cast<char>(c) : '?';
    return name;
}

struct Expected {
    const wchar_t* commandLine;
    const char* answer;
    bool alone;
    const wchar_t* wordList;
    const char16_t* problemStart; // for "wrong"
};

} // namespace

// First of the cases, while nothing else can have loaded SHELL32 into this process: a start
// without arguments needs no splitting, and loads nothing for it.
TEST_CASE(withoutArgumentsNothingIsSplit)
{
    for (const wchar_t* commandLine : {L"hangman.exe", L"C:\\Spiele\\hangman.exe   \t ",
                                       L"\"C:\\Program Files\\Hangman\\hangman.exe\"",
                                       L"\"C:\\Program Files\\Hangman\\hangman.exe\"  "}) {
        const checks::Row row(rowName(commandLine));
        const CommandLine line = CommandLine::read(commandLine);
        CHECK_EQUAL(answerName(line.answer), std::string("play"));
        CHECK(!line.alone);
        CHECK(line.wordList.empty());
    }
    CHECK(GetModuleHandleW(L"shell32.dll") == nullptr);
}

TEST_CASE(argumentsAreSplitAsWindowsSplitsThem)
{
    static const std::u16string unknown = std::u16string(gametexts::kUnknownOption);
    const Expected table[] = {
        {L"hangman.exe --allein", "play", true, L"", nullptr},
        {L"\"C:\\Program Files\\Hangman\\hangman.exe\" --allein", "play", true, L"", nullptr},
        {L"hangman.exe --wortliste \"C:\\Meine Listen\\W\u00f6rter.txt\"", "play", true,
         L"C:\\Meine Listen\\W\u00f6rter.txt", nullptr},
        {L"hangman.exe --allein --wortliste=liste.txt", "play", true, L"liste.txt", nullptr},
        {L"hangman.exe --help", "help", false, L"", nullptr},
        {L"hangman.exe\t-v", "version", false, L"", nullptr},
        {L"hangman.exe -v --help", "help", false, L"", nullptr},
        {L"hangman.exe --wortliste", "wrong", false, L"", gametexts::kMissingListName},
        {L"hangman.exe --wortliste=", "wrong", false, L"", gametexts::kMissingListName},
        {L"hangman.exe --wortliste \"\"", "wrong", false, L"", gametexts::kMissingListName},
        {L"hangman.exe C:\\liste.txt", "wrong", false, L"", unknown.c_str()},
        {L"hangman.exe --allein --bunt", "wrong", true, L"", unknown.c_str()},
        {L"hangman.exe \"\"", "wrong", false, L"", unknown.c_str()},
    };
    for (const Expected& expected : table) {
        const checks::Row row(rowName(expected.commandLine));
        const CommandLine line = CommandLine::read(expected.commandLine);
        CHECK_EQUAL(answerName(line.answer), std::string(expected.answer));
        if (line.answer == CommandLine::Answer::Wrong) {
            CHECK(line.problem.starts_with(expected.problemStart));
            continue;
        }
        CHECK_EQUAL(line.alone, expected.alone);
        CHECK_EQUAL(utf16(line.wordList), utf16(expected.wordList));
    }
}
