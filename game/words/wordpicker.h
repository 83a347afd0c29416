#pragma once

// Picks the words of a game played alone: each one at random among all the list's words, from
// a generator seeded by the system's source of randomness, and never the one just played
// (unless the list has no other). A large list is sampled (wordsampler.h) until its whole list
// has been read.

#include "wordsampler.h"

#include <cstddef>
#include <optional>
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

    // Words sampled from a list file until takeWords; nothing when its first word cannot be found
    // that way, and the list is to be read whole.
    static std::optional<WordPicker> sampling(WordSampler sampler);
    static std::optional<WordPicker> sampling(WordSampler sampler, std::seed_seq& seed);

    const std::string& next();

    // True until takeWords.
    bool isSampling() const;
    // The whole list (at least one word), once read: the picks come from it from now on, and the
    // word just played is still not the next.
    void takeWords(std::vector<std::string> words);

private:
    WordPicker(std::vector<std::string> words, std::mt19937_64 generator);
    static std::optional<WordPicker> sampling(WordSampler sampler, std::mt19937_64 generator);

    std::vector<std::string> words_;
    std::mt19937_64 generator_;
    std::size_t last_;

    std::optional<WordSampler> sampler_;
    // The word sampled last, and whether it has been played.
    std::string sampled_;
    bool played_ = false;
};

} // namespace hangman
