#include "wordpicker.h"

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

WordPicker::WordPicker(std::vector<std::string> words)
    : words_(std::move(words))
    , generator_(seededGenerator())
    , last_(words_.size())
{
}

WordPicker::WordPicker(std::vector<std::string> words, std::seed_seq& seed)
    : words_(std::move(words))
    , generator_(seed)
    , last_(words_.size())
{
}

const std::string& WordPicker::next()
{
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
