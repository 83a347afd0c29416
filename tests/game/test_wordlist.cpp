/*
 * Checks how a word list becomes the words to play, from text in memory, from files and through
 * the picker. readWordList gets tables of small texts, each with the words or the problem it must
 * give. loadWordList gets real files, for what only a file can show: a missing path, the size
 * limit, reading in chunks and stopping. The picker is then drawn from many times with a fixed
 * seed, and at the end the shipped list must pass without losing a line.
 */
#include "check.h"
#include "temporaryfile.h"
#include "wordlist.h"
#include "wordpicker.h"

#include <atomic>
#include <filesystem>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace hangman;

namespace {

// Gives problems as text, so that a failed comparison can be read. An enumerator without an entry
// in the map makes at() throw std::out_of_range, so a new problem needs its name here.
std::string show(const std::optional<WordListProblem>& problem)
{
    static const std::map<WordListProblem, std::string> names = {
        {WordListProblem::Missing, "missing"},       {WordListProblem::Unreadable, "unreadable"},
        {WordListProblem::TooLarge, "too large"},    {WordListProblem::NotText, "not text"},
        {WordListProblem::NoUsableWord, "no usable word"},
    };
    return problem ? names.at(*problem) : "none";
}


struct Listed {
    const char* name;
    std::string text;
    std::vector<std::string> words; // in the code page's bytes
    std::optional<WordListProblem> problem;
    // Counted from 1 and compared only in rows that expect NotText; the other rows leave it at 0.
    std::size_t line = 0;
};

} // namespace

TEST_CASE(wordsThatPass)
{
    // Length counts letters, not UTF-8 bytes: "Bär" has four bytes but three letters and is
    // dropped, while "Abenteuerlus" with 12 letters stays and "Abenteuerlust" with 13 goes. A line
    // that merely fails the filter is skipped, but one that is not valid text voids the whole
    // list: "Haus" and "Baum" before the bad third line are not returned. The row with the NUL
    // gives its length, 5 + 6 = 11 bytes, because a string made from the bare literal would end at
    // the NUL.
    const std::vector<Listed> table = {
        {"one a line", "Haus\nBaum\n", {"Haus", "Baum"}, {}},
        {"CRLF and no last line end", "Haus\r\nBaum", {"Haus", "Baum"}, {}},
        {"byte-order mark", "\xEF\xBB\xBFHaus\n", {"Haus"}, {}},
        {"empty lines", "\n\nHaus\n\n\nBaum\n\n", {"Haus", "Baum"}, {}},
        {"German letters, one byte each", "Straße\nÄpfel\nÜbung\n", {"Stra\xDF" "e", "\xC4pfel", "\xDC" "bung"}, {}},
        {"each word once", "Haus\nBaum\nHaus\n", {"Haus", "Baum"}, {}},
        {"4 and 12 letters", "Bett\nAbenteuerlus\nAbenteuerlust\nBär\n", {"Bett", "Abenteuerlus"}, {}},
        {"nouns only", "haus\nHAUS\nMcDonald\nHaus\n", {"Haus"}, {}},
        {"letters only", "Haus1\nHaus-Tür\nHaus Tür\nHaus.\nHaus\n", {"Haus"}, {}},
        {"outside the German keys", "Café\nČech\nŒuvre\nPoêle\nHaus\n", {"Haus"}, {}},
        {"a lone carriage return is no line end", "Haus\rBaum\nTurm\n", {"Turm"}, {}},
        {"empty file", "", {}, WordListProblem::NoUsableWord},
        {"nothing usable", "faulenzendem\nmännlicherer\nDDR\n", {}, WordListProblem::NoUsableWord},
        {"invalid UTF-8 names its line", "Haus\nBaum\nK\xE4se\n", {}, WordListProblem::NotText, 3},
        {"Latin-1 bytes", "\xC4pfel\n", {}, WordListProblem::NotText, 1},
        {"overlong encoding", "Haus\n\xC0\xAF\n", {}, WordListProblem::NotText, 2},
        {"a surrogate", "\xED\xA0\x80" "Haus\n", {}, WordListProblem::NotText, 1},
        {"a cut sequence at the end", "Haus\n\xC3", {}, WordListProblem::NotText, 2},
        {"a NUL byte", std::string("Haus\nBa\0um\n", 11), {}, WordListProblem::NotText, 2},
        {"a huge line", "Haus\n" + std::string(1 << 22, 'a') + "\nBaum\n", {"Haus", "Baum"}, {}},
    };
    for (const Listed& listed : table) {
        const checks::Row row(listed.name);
        const WordList list = readWordList(listed.text);
        CHECK_EQUAL(show(list.problem), show(listed.problem));
        CHECK_EQUAL(list.words, listed.words);
        if (listed.problem == WordListProblem::NotText)
            CHECK_EQUAL(list.line, listed.line);
    }
}

TEST_CASE(filesThatCannotBeRead)
{
    const auto folder = std::filesystem::temp_directory_path();
    CHECK_EQUAL(show(loadWordList((folder / "hangman-test-no-such-file").native()).problem), show(WordListProblem::Missing));
    // A folder exists but holds no text to read, so it must not be reported as missing.
    CHECK_EQUAL(show(loadWordList(folder.native()).problem), show(WordListProblem::Unreadable));

    const TemporaryFile small("list", "Haus\nBaum\n");
    CHECK_EQUAL(loadWordList(small.path.native()).words, (std::vector<std::string>{"Haus", "Baum"}));
    // Refused by its size alone, before a byte is read.
    CHECK_EQUAL(show(loadWordList(small.path.native(), 9).problem), show(WordListProblem::TooLarge));
    // The file has exactly 10 bytes, two words of four letters and two line ends, so the limit is
    // inclusive: 10 passes where 9 was refused.
    CHECK_EQUAL(show(loadWordList(small.path.native(), 10).problem), show(std::optional<WordListProblem>{}));
}

// A list is read a megabyte at a time, to its end; a stop set before a megabyte ends the reading.
TEST_CASE(aLongListIsReadInChunksUntilStopped)
{
    std::string text;
    while (text.size() < (std::size_t{5} << 19)) // two and a half megabytes
        text += "Haus\nBaum\n";
    // "Galgen" stands once, after 2,621,440 bytes of repeated lines, so it turns up only if the
    // third chunk is read too. The repeats collapse to one "Haus" and one "Baum".
    const TemporaryFile long_("long-list", text + "Galgen\n");
    std::atomic<bool> stop{false};
    const WordList whole = loadWordList(long_.path.native(), kLargestWordList, &stop);
    CHECK_EQUAL(whole.words, (std::vector<std::string>{"Haus", "Baum", "Galgen"}));
    // With the flag already set, the load must report a problem and give no words, not a partial
    // list.
    stop = true;
    const WordList stopped = loadWordList(long_.path.native(), kLargestWordList, &stop);
    CHECK_EQUAL(show(stopped.problem), show(WordListProblem::Unreadable));
    CHECK(stopped.words.empty());
}

#ifdef __linux__
// A file in /proc says it is empty and holds text all the same: it is read to its end, and
// refused as too large when it is.
TEST_CASE(filesThatSayTheyAreEmpty)
{
    // PR_GET_NAME fills up to 16 bytes, the closing NUL included.
    char name[16] = {};
    prctl(PR_GET_NAME, name);
    prctl(PR_SET_NAME, "Galgen"); // the thread's name, as /proc/thread-self/comm shows it
    const WordList named = loadWordList("/proc/thread-self/comm");
    // The old name is put back before the checks, whatever they find.
    prctl(PR_SET_NAME, name);
    CHECK_EQUAL(show(named.problem), show(std::optional<WordListProblem>{}));
    CHECK_EQUAL(named.words, (std::vector<std::string>{"Galgen"}));
    // /proc/self/maps holds far more than 64 bytes, though stat calls it empty.
    CHECK_EQUAL(show(loadWordList("/proc/self/maps", 64).problem), show(WordListProblem::TooLarge));
}
#endif

TEST_CASE(pickerNeverRepeatsTheLastWord)
{
    // A fixed seed makes the draws repeatable, so the bounds on the counts below cannot fail by
    // chance on some runs only.
    std::seed_seq seed{1252};
    WordPicker picker({"Haus", "Baum", "Turm"}, seed);
    std::map<std::string, int> seen;
    std::string last;
    for (int draw = 0; draw < 3000; ++draw) {
        const std::string& word = picker.next();
        CHECK(word != last);
        ++seen[word];
        last = word;
    }
    // Uniform among the other two at every draw: each word about a third of the time.
    CHECK_EQUAL(seen.size(), std::size_t{3});
    // 3000 draws over three words make about 1000 each, with a margin of 100 either way.
    for (const auto& [word, count] : seen)
        CHECK(count > 900 && count < 1100);

    // With a single word there is no other to change to, so repeating it is right.
    WordPicker single({"Zug"});
    CHECK_EQUAL(single.next(), std::string("Zug"));
    CHECK_EQUAL(single.next(), std::string("Zug"));
}

TEST_CASE(theShippedListPassesWhole)
{
    const std::filesystem::path file = std::filesystem::path(HANGMAN_SOURCE_DIR) / "texts" / "wortliste.txt";
    std::ifstream in(file, std::ios::binary);
    std::size_t lines = 0;
    // Counts the non-empty lines independently of the loader. In binary mode a carriage return
    // stays in the line, so a blank line ending in CRLF would count as a word.
    for (std::string line; std::getline(in, line);)
        lines += !line.empty();
    const WordList list = loadWordList(file.native());
    CHECK_EQUAL(show(list.problem), show(std::optional<WordListProblem>{}));
    // A file that could not be opened would give 0 lines; this also keeps the comparison below
    // from passing on an almost empty list.
    CHECK(lines > 200);
    // Equal numbers mean that no line was filtered out and none was a duplicate, so each line
    // added to the list must be a new, usable word.
    CHECK_EQUAL(list.words.size(), lines);
}
