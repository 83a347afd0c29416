#pragma once

// Words from a large list without reading it whole, so that playing alone starts as fast with a
// dictionary of 50 MB as with one of 5 KB: a random byte of the file is read with the bytes
// around it, and the line it falls in is taken when it passes the filter (usableWord). A byte
// falls in a line as often as the line is long, so a line of `span` bytes (its line end, and a
// byte-order mark before the first, included) is kept only with the chance kShortestWord / span:
// every line that passes then comes with the same chance, kShortestWord over the file's size,
// whatever its length. A word on several lines comes as often as it is there.

#include "listfile.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace hangman {

// Below this size a list is read whole: sifting it costs well under a millisecond.
inline constexpr std::size_t kSmallestSampledList = 64u << 10;
// The places tried for one word before the list is taken to have too few usable words to be
// sampled (a few milliseconds): with one line in 200 of a dictionary's bytes passing and kept,
// a word is still found nearly always (all 1024 miss with a chance of 0.6 %).
inline constexpr int kMostSamples = 1024;

class WordSampler {
public:
    // A regular file of `smallest` to `largest` bytes by what stat says, open for sampling;
    // nothing for any other, which is to be read whole.
    static std::optional<WordSampler> open(const FileName& file, std::size_t smallest = kSmallestSampledList,
                                           std::size_t largest = kLargestWordList);

    // A word from a random line, every line that passes equally likely, other than `other`;
    // nothing when kMostSamples places gave none.
    std::optional<std::string> sample(std::mt19937_64& generator, std::string_view other = {});

private:
    explicit WordSampler(ListFile file);

    // The line at a place in the file, without its line end, and its span; nothing when it is too
    // long to pass or cannot be read.
    struct Line {
        std::string_view text;
        std::size_t span = 0;
    };
    std::optional<Line> lineAt(std::uint64_t place);

    ListFile file_;
    // A passing line has at most two bytes a letter, a carriage return and, first, a byte-order
    // mark: its start and end lie within this many bytes of any of its bytes.
    static constexpr std::size_t kReach = 2 * kLongestWord + 8;
    char around_[2 * kReach + 1] = {};
};

} // namespace hangman
