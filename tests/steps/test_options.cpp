// The options every edition reads from the words after the program's name. The Windows edition's
// own splitting of its one command-line string is tested under Wine (tests/windows).

#include "answername.h"
#include "check.h"
#include "gametexts.h"
#include "options.h"

#include <string>
#include <vector>

using hangman::Options;

namespace {

// Runs one table of word lists through readOptions and compares what comes back, row by row. A row
// gives the words, the answer as answerName spells it, and the values the options must then hold.
// The answer decides what else is compared: a wrong one is judged by its problem line, every other
// one by alone and wordList.
struct Expected {
    const char* name;
    std::vector<std::u16string> words;
    const char* answer;
    bool alone;
    std::u16string wordList;
    std::u16string problem; // for "wrong": the whole line
};

// Completes a problem line with the pointer to the help. For an unknown option the row has already
// appended the offending word, so "--bunt" stands between the two fixed texts.
std::u16string wrongLine(std::u16string_view what)
{
    return std::u16string(what) + gametexts::kSeeHelp;
}

} // namespace

TEST_CASE(everyEditionReadsTheseAlike)
{
    // A string object, so that rows can append the offending word with +.
    const std::u16string unknown = gametexts::kUnknownOption;
    // Naming a list implies playing alone, so alone is true even without "--allein". In the row
    // {"--wortliste", "--allein"} the second word is consumed as the list's name: wordList is
    // "--allein", and alone is true because of the list.
    const Expected table[] = {
        {"nothing", {}, "play", false, u"", u""},
        {"alone", {u"--allein"}, "play", true, u"", u""},
        {"a list with a blank and an umlaut", {u"--wortliste", u"C:\\Meine Listen\\Wörter.txt"}, "play", true,
         u"C:\\Meine Listen\\Wörter.txt", u""},
        {"a list after =", {u"--allein", u"--wortliste=liste.txt"}, "play", true, u"liste.txt", u""},
        {"the list's name is the next word, whatever it is", {u"--wortliste", u"--allein"}, "play", true, u"--allein", u""},
        {"help", {u"--help"}, "help", false, u"", u""},
        {"version", {u"-v"}, "version", false, u"", u""},
        {"help wins over version", {u"-v", u"-h"}, "help", false, u"", u""},
        {"no list name", {u"--wortliste"}, "wrong", false, u"", wrongLine(gametexts::kMissingListName)},
        {"an empty list name", {u"--wortliste", u""}, "wrong", false, u"", wrongLine(gametexts::kMissingListName)},
        {"an empty list name after =", {u"--wortliste="}, "wrong", false, u"", wrongLine(gametexts::kMissingListName)},
        {"an unknown option", {u"--allein", u"--bunt"}, "wrong", false, u"", wrongLine(unknown + u"--bunt")},
        {"a stray word", {u"liste.txt"}, "wrong", false, u"", wrongLine(unknown + u"liste.txt")},
        {"an empty word", {u""}, "wrong", false, u"", wrongLine(unknown)},
        {"short options are not run together", {u"-hv"}, "wrong", false, u"", wrongLine(unknown + u"-hv")},
        {"a wrong word after help", {u"--help", u"--bunt"}, "wrong", false, u"", wrongLine(unknown + u"--bunt")},
    };
    for (const Expected& expected : table) {
        const checks::Row row(expected.name);
        const Options options = hangman::readOptions(expected.words);
        CHECK_EQUAL(answerName(options.answer), std::string(expected.answer));
        // In a wrong row, alone and wordList are only fillers. The row "--allein", "--bunt" holds
        // false although "--allein" came first, so these fields must not be compared.
        if (options.answer == Options::Answer::Wrong) {
            CHECK_EQUAL(options.problem, expected.problem);
            continue;
        }
        CHECK_EQUAL(options.alone, expected.alone);
        CHECK_EQUAL(options.wordList, expected.wordList);
    }
}
