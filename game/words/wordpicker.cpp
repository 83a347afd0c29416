#include "wordpicker.h"

#include <algorithm>
#include <array>

namespace hangman {
namespace {

// A generator's whole state from the system's randomness: a single number would leave most of
// the Mersenne twister's states unreachable.
std::mt19937_64 seededGenerator()
{
    std::random_device source;
    std::array<std::random_device::result_type, 16> entropy{};
    for (auto& part : entropy)
        part = source();
    std::seed_seq seed(entropy.begin(), entropy.end());
    return std::mt19937_64(seed);
}

} // namespace

WordPicker::WordPicker(std::vector<std::string> words, std::mt19937_64 generator)
    : words_(std::move(words))
    , generator_(generator)
    , last_(words_.size())
{
}

WordPicker::WordPicker(std::vector<std::string> words)
    : WordPicker(std::move(words), seededGenerator())
{
}

WordPicker::WordPicker(std::vector<std::string> words, std::seed_seq& seed)
    : WordPicker(std::move(words), std::mt19937_64(seed))
{
}

std::optional<WordPicker> WordPicker::sampling(WordSampler sampler, std::mt19937_64 generator)
{
    WordPicker picker({}, generator);
    std::optional<std::string> first = sampler.sample(picker.generator_);
    if (!first)
        return std::nullopt;
    picker.sampled_ = std::move(*first);
    picker.sampler_.emplace(std::move(sampler));
    return picker;
}

std::optional<WordPicker> WordPicker::sampling(WordSampler sampler)
{
    return sampling(std::move(sampler), seededGenerator());
}

std::optional<WordPicker> WordPicker::sampling(WordSampler sampler, std::seed_seq& seed)
{
    return sampling(std::move(sampler), std::mt19937_64(seed));
}

bool WordPicker::isSampling() const
{
    return sampler_.has_value();
}

void WordPicker::takeWords(std::vector<std::string> words)
{
    words_ = std::move(words);
    const auto played = std::find(words_.begin(), words_.end(), sampled_);
    last_ = played_ ? static_cast<std::size_t>(played - words_.begin()) : words_.size();
    sampler_.reset();
}

const std::string& WordPicker::next()
{
    if (sampler_) {
        // When the whole budget of samples finds no other word, the list very likely has none,
        // and the word is played again, as a list of one word does.
        if (played_)
            if (std::optional<std::string> word = sampler_->sample(generator_, sampled_))
                sampled_ = std::move(*word);
        played_ = true;
        return sampled_;
    }
    if (words_.size() == 1)
        return words_.front();
    // Uniform among the words other than the last: draw among one fewer, then step over it.
    const std::size_t others = last_ < words_.size() ? words_.size() - 1 : words_.size();
    std::size_t pick = std::uniform_int_distribution<std::size_t>(0, others - 1)(generator_);
    if (last_ < words_.size() && pick >= last_)
        ++pick;
    last_ = pick;
    return words_[pick];
}

} // namespace hangman
