#include "wordlist.h"

#include "listfile.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <bit>
#include <functional>
#include <memory>

namespace hangman {
namespace {

bool isCapital(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || c == U'Ä' || c == U'Ö' || c == U'Ü';
}

bool isSmall(char32_t c)
{
    return (c >= U'a' && c <= U'z') || c == U'ä' || c == U'ö' || c == U'ü' || c == U'ß';
}

// Where the text stops being UTF-8 (or holds a NUL), or its end when it never does. Plain ASCII,
// most of any list, is passed over eight bytes at a time.
std::size_t textEnd(std::string_view text)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    constexpr std::uint64_t kLowBits = 0x0101010101010101u;
    std::size_t at = 0;
    while (at < text.size()) {
        if (at + 8 <= text.size()) {
            std::uint64_t chunk = 0;
            std::memcpy(&chunk, text.data() + at, sizeof chunk);
            const bool zeroByte = ((chunk - kLowBits) & ~chunk & kHighBits) != 0;
            if ((chunk & kHighBits) == 0 && !zeroByte) {
                at += 8;
                continue;
            }
        }
        const std::size_t start = at;
        const std::optional<char32_t> character = utf8::decodeOne(text, at);
        if (!character || *character == U'\0')
            return start;
    }
    return text.size();
}

} // namespace

std::optional<std::string> usableWord(std::string_view line)
{
    // Each letter takes one or two bytes in UTF-8, and most lines of a dictionary start small.
    if (line.size() < kShortestWord || line.size() > 2 * kLongestWord)
        return std::nullopt;
    if (const auto first = static_cast<unsigned char>(line.front()); (first < 'A' || first > 'Z') && first != 0xC3)
        return std::nullopt;
    std::array<char, kLongestWord> letters{};
    std::size_t count = 0;
    for (std::size_t at = 0; at < line.size();) {
        const auto byte = static_cast<unsigned char>(line[at]);
        // A sampled line comes unchecked, so a malformed sequence fails here as any other letter.
        const std::optional<char32_t> character = byte < 0x80 ? char32_t{byte} : utf8::decodeOne(line, at);
        at += byte < 0x80 ? 1 : 0;
        if (!character || count == kLongestWord || !(count == 0 ? isCapital(*character) : isSmall(*character)))
            return std::nullopt;
        letters[count++] = static_cast<char>(*character); // the code page has these letters at their code points
    }
    if (count < kShortestWord)
        return std::nullopt;
    return std::string(letters.data(), count);
}

namespace {

// The words kept so far, each once: open addressing over their places in the list, four bytes a
// slot, so that the table of a dictionary's tens of thousands of words stays small.
class SeenWords {
public:
    SeenWords(const std::vector<std::string>& words, std::size_t expected)
        : words_(words), slots_(std::bit_ceil(std::max<std::size_t>(2 * expected, 64)), kEmpty)
    {
    }

    // True when the word is not in the list yet; it is then the list's next one.
    bool insert(std::string_view word)
    {
        if (2 * (words_.size() + 1) > slots_.size())
            grow();
        const std::size_t at = slotOf(slots_, word);
        if (slots_[at] != kEmpty)
            return false;
        slots_[at] = static_cast<std::uint32_t>(words_.size());
        return true;
    }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;

    // The slot that holds the word, or else the empty one where it would go.
    std::size_t slotOf(const std::vector<std::uint32_t>& slots, std::string_view word) const
    {
        const std::size_t mask = slots.size() - 1;
        std::size_t at = std::hash<std::string_view>{}(word) & mask;
        while (slots[at] != kEmpty && words_[slots[at]] != word)
            at = (at + 1) & mask;
        return at;
    }

    void grow()
    {
        std::vector<std::uint32_t> larger(2 * slots_.size(), kEmpty);
        for (const std::uint32_t index : slots_)
            if (index != kEmpty)
                larger[slotOf(larger, words_[index])] = index;
        slots_ = std::move(larger);
    }

    const std::vector<std::string>& words_;
    std::vector<std::uint32_t> slots_;
};

} // namespace

WordList readWordList(std::string_view text)
{
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());

    WordList list;
    if (const std::size_t end = textEnd(text); end < text.size()) {
        list.problem = WordListProblem::NotText;
        list.line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
        return list;
    }
    // A dictionary has a line for every 13 bytes or so, and about one in six passes.
    list.words.reserve(text.size() / 64);
    SeenWords seen(list.words, text.size() / 64);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (std::optional<std::string> word = usableWord(line); word && seen.insert(*word))
            list.words.push_back(std::move(*word));
    }
    if (list.words.empty())
        list.problem = WordListProblem::NoUsableWord;
    return list;
}

WordList loadWordList(const FileName& file, std::size_t largest, const std::atomic<bool>* stop)
{
    const auto refused = [](WordListProblem problem) {
        WordList list;
        list.problem = problem;
        return list;
    };
    const ListFile opened = openListFile(file, largest);
    if (opened.problem)
        return refused(*opened.problem);
    std::FILE* const in = opened.file.get();
    // The size stat gives is where reading starts, not where it ends: files in /proc and /sys say
    // 0 and hold text, and a file may grow while it is read. So the file is read to its end, one
    // byte past its stated size first, and further in growing steps, never past `largest`.
    // Storage that nothing fills first: the file overwrites what is used of it. (Plain new[]
    // rather than make_unique_for_overwrite, which the browser edition's libc++ lacks.) It is read
    // a megabyte at a time, and `stop` is looked at before each.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    std::size_t capacity = static_cast<std::size_t>(opened.statedSize) + 1;
    std::unique_ptr<char[]> text(new char[capacity]);
    std::size_t length = 0;
    for (;;) {
        if (stopped())
            return refused(WordListProblem::Unreadable);
        const std::size_t asked = std::min(capacity - length, kChunk);
        const std::size_t got = std::fread(text.get() + length, 1, asked, in);
        length += got;
        if (length > largest)
            return refused(WordListProblem::TooLarge);
        if (got < asked)
            break;
        if (length < capacity)
            continue;
        const std::size_t larger = std::min(std::max(2 * capacity, std::size_t{64} << 10), largest + 1);
        std::unique_ptr<char[]> grown(new char[larger]);
        std::copy(text.get(), text.get() + length, grown.get());
        text = std::move(grown);
        capacity = larger;
    }
    if (std::ferror(in) || stopped())
        return refused(WordListProblem::Unreadable);
    return readWordList({text.get(), length});
}

} // namespace hangman
