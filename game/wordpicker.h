#pragma once

// Picks the words of a game played alone: each one at random among all the list's words, from
// a generator seeded by the system's source of randomness, and never the one just played
// (unless the list has no other).

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace hangman {

class WordPicker {
public:
    // `words` holds at least one word.
    explicit WordPicker(std::vector<std::string> words);
    // The same with a generator of a known seed, for tests.
    WordPicker(std::vector<std::string> words, std::seed_seq& seed);

    const std::string& next();

private:
    std::vector<std::string> words_;
    std::mt19937_64 generator_;
    std::size_t last_;
};

} // namespace hangman
