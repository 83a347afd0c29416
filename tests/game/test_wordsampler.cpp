#include "check.h"
#include "temporaryfile.h"
#include "wordlist.h"
#include "wordpicker.h"
#include "wordsampler.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>
#ifdef __linux__
#include <sys/stat.h>
#endif

using namespace hangman;

namespace {


// Lines that never pass, of many lengths: too long, too short, small, with digits.
std::string junk(std::size_t lines)
{
    std::string text;
    for (std::size_t line = 0; line < lines; ++line)
        text += std::string(1 + line * 7 % 61, "abcXyz19-"[line % 9]) + "\n";
    return text;
}

WordSampler opened(const TemporaryFile& file)
{
    std::optional<WordSampler> sampler = WordSampler::open(file.path.native(), 0);
    CHECK(sampler.has_value());
    return std::move(*sampler);
}

} // namespace

// A byte falls in a long line more often than in a short one; the sampler must even that out.
// The four words have spans of 8 (after a byte-order mark), 5, 13 and 15 bytes (CRLF, two-byte
// letters), among lines that never pass: taken as hit, the longest would come three times as often
// as the shortest.
TEST_CASE(samplerTakesEveryWordEquallyOften)
{
    const std::vector<std::string> words = {"Bett", "Igel", "Abenteuerlus", "\xDC" "berraschung"};
    const TemporaryFile file("sampler-lengths", std::string(kByteOrderMark) + "Bett\n" + junk(6) + "Igel\n" + junk(4)
                                            + "Abenteuerlus\n" + junk(5) + "Überraschung\r\n" + junk(3));
    WordSampler sampler = opened(file);
    std::seed_seq seed{1252};
    std::mt19937_64 generator(seed);
    constexpr int kDraws = 4000;
    std::map<std::string, int> counts;
    for (int draw = 0; draw < kDraws; ++draw) {
        const std::optional<std::string> word = sampler.sample(generator);
        CHECK(word.has_value());
        ++counts[*word];
    }
    CHECK_EQUAL(counts.size(), words.size());
    // Pearson's chi-square against equal shares; with three degrees of freedom a fair sampler
    // stays below 16.3 but once in a thousand.
    const double expected = double(kDraws) / double(words.size());
    double chiSquare = 0;
    for (const std::string& word : words) {
        const double off = counts[word] - expected;
        chiSquare += off * off / expected;
    }
    if (chiSquare >= 16.3)
        checks::fail("the words come equally often", "chi-square " + std::to_string(chiSquare) + " over "
                     + std::to_string(counts[words[0]]) + ", " + std::to_string(counts[words[1]]) + ", "
                     + std::to_string(counts[words[2]]) + ", " + std::to_string(counts[words[3]]), checks::Where::here());
}

// Only a line that passes the filter itself is ever taken, whatever surrounds it.
TEST_CASE(samplerTakesOnlyLinesThatPass)
{
    const struct {
        const char* name;
        std::string text;
        std::string word; // the only one that may come, in the code page's bytes
    } table[] = {
        {"Latin-1 and malformed lines around", "K\xE4se\nK\xC3\nHaus\n\xC0\xAF" "bel\nSt\xE4" "dte\n", "Haus"},
        {"foreign letters, capitals, a lone CR", "Caf\xC3\xA9\nHAUS\nHaus\rBaum\nTurm\r\nMcDonald\n", "Turm"},
        {"too short and too long", "Bär\nAbenteuerlust\nWände\n" + std::string(300, 'a') + "\n", "W\xE4nde"},
        {"a last line without its end", junk(8) + "Zwerg", "Zwerg"},
        {"a NUL byte in a line", std::string("Ha\0us\nBaum\n", 11), "Baum"},
    };
    for (const auto& row : table) {
        const checks::Row named(row.name);
        const TemporaryFile file("sampler-pass", row.text);
        WordSampler sampler = opened(file);
        std::seed_seq seed{1252};
        std::mt19937_64 generator(seed);
        for (int draw = 0; draw < 200; ++draw)
            CHECK_EQUAL(sampler.sample(generator), std::optional<std::string>(row.word));
    }
}

// Too few usable words: the sampler gives up after its bounded tries instead of searching on,
// and the list is then read whole, which finds the one word or tells that there is none.
TEST_CASE(samplerGivesUpOnListsWithFewWords)
{
    const std::string filler = junk(20000); // about 600 kB
    const TemporaryFile one("sampler-one-word", filler + "Haus\n" + filler);
    std::optional<WordSampler> sampler = WordSampler::open(one.path.native());
    CHECK(sampler.has_value());
    std::seed_seq seed{1252};
    std::mt19937_64 generator(seed);
    CHECK_EQUAL(sampler->sample(generator), std::optional<std::string>{});
    CHECK_EQUAL(loadWordList(one.path.native()).words, std::vector<std::string>{"Haus"});

    const TemporaryFile none("sampler-no-word", filler);
    std::optional<WordSampler> empty = WordSampler::open(none.path.native());
    CHECK(empty.has_value());
    CHECK_EQUAL(empty->sample(generator), std::optional<std::string>{});
    CHECK(!WordPicker::sampling(std::move(*empty)).has_value());
    CHECK(loadWordList(none.path.native()).problem == WordListProblem::NoUsableWord);
}

// Whether a list is sampled: only regular files from the smallest sampled size on; the rest is
// read whole, and every odd file is refused unread before it could block or never end.
TEST_CASE(samplerOpensOnlyLargeRegularFiles)
{
    const TemporaryFile small("sampler-small", "Haus\nBaum\n");
    CHECK(!WordSampler::open(small.path.native()).has_value());
    CHECK(WordSampler::open(small.path.native(), 10).has_value());
    CHECK(!WordSampler::open(small.path.native(), 11).has_value());
    CHECK(!WordSampler::open(small.path.native(), 0, 9).has_value()); // too large
    const TemporaryFile empty("sampler-empty", "");
    CHECK(!WordSampler::open(empty.path.native(), 0).has_value());
    const auto folder = std::filesystem::temp_directory_path();
    CHECK(!WordSampler::open(folder.native(), 0).has_value());
    CHECK(!WordSampler::open((folder / "hangman-sampler-no-such-file").native(), 0).has_value());
#ifdef __linux__
    const std::filesystem::path fifo = folder / "hangman-sampler-fifo";
    std::filesystem::remove(fifo);
    CHECK(mkfifo(fifo.c_str(), 0600) == 0);
    // A pipe, endless zeros, nothing, and files that say they are empty.
    for (const char* odd : {fifo.c_str(), "/dev/zero", "/dev/null", "/proc/thread-self/comm", "/proc/self/maps"}) {
        const checks::Row named(odd);
        CHECK(!WordSampler::open(odd, 0).has_value());
    }
    CHECK(loadWordList(fifo.native()).problem == WordListProblem::Unreadable);
    CHECK(loadWordList("/dev/zero").problem == WordListProblem::Unreadable);
    CHECK(loadWordList("/dev/null").problem == WordListProblem::Unreadable);
    std::filesystem::remove(fifo);
#endif
}

// Sampled words never come twice in a row while the list has another; a list of one word
// comes again at once; the whole list, once taken, keeps the word just played out of the next.
TEST_CASE(sampledPicksNeverRepeatTheLastWord)
{
    const TemporaryFile three("sampler-three", junk(5) + "Haus\n" + junk(5) + "Baum\n" + junk(5) + "Turm\n");
    std::seed_seq seed{1252};
    std::optional<WordPicker> picker = WordPicker::sampling(opened(three), seed);
    CHECK(picker.has_value() && picker->isSampling());
    std::map<std::string, int> seen;
    std::string last;
    for (int draw = 0; draw < 600; ++draw) {
        const std::string word = picker->next();
        CHECK(word != last);
        ++seen[word];
        last = word;
    }
    CHECK_EQUAL(seen.size(), std::size_t{3});
    for (const auto& [word, count] : seen)
        CHECK(count > 150 && count < 250);

    // The verdict brings the whole list: what was just played stays out of the next pick.
    picker->takeWords({"Haus", "Baum", "Turm"});
    CHECK(!picker->isSampling());
    for (int draw = 0; draw < 300; ++draw) {
        const std::string word = picker->next();
        CHECK(word != last);
        last = word;
    }

    const TemporaryFile single("sampler-single", junk(5) + "Zwerg\n" + junk(5) + "Zwerg\n");
    std::optional<WordPicker> alone = WordPicker::sampling(opened(single), seed);
    CHECK(alone.has_value());
    for (int draw = 0; draw < 3; ++draw)
        CHECK_EQUAL(alone->next(), std::string("Zwerg"));
}
