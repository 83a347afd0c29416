// readWordList on any bytes, against a slow, obvious reader written here from the rules in
// game/words/wordlist.h: UTF-8 as Unicode's table of well-formed byte sequences has it (no NUL), a
// byte-order mark, lines ending in LF or CRLF, a word of 4 to 12 letters that is a capital A to Z,
// Ä, Ö or Ü and then small a to z, ä, ö, ü or ß, each word once in the order of its first line.

#include "fuzzcheck.h"
#include "wordlist.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using hangman::WordList;
using hangman::WordListProblem;

namespace {

struct Expected {
    std::vector<std::string> words;
    std::optional<WordListProblem> problem;
    std::size_t line = 0;
};

bool inRange(unsigned char byte, unsigned low, unsigned high)
{
    return byte >= low && byte <= high;
}

// Where the first byte stands that makes the text no UTF-8 (a NUL counts as one), or nothing.
// Each lead byte allows its own ranges for the bytes after it (Unicode 15, table 3-7).
std::optional<std::size_t> firstBadByte(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The first continuation byte's range, and how many follow it in 80..BF.
        unsigned low = 0x80, high = 0xBF;
        std::size_t more = 0;
        if (lead == 0x00)
            return at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        if (inRange(lead, 0xC2, 0xDF)) {
            more = 0;
        } else if (lead == 0xE0) {
            low = 0xA0, more = 1;
        } else if (inRange(lead, 0xE1, 0xEC) || lead == 0xEE || lead == 0xEF) {
            more = 1;
        } else if (lead == 0xED) {
            high = 0x9F, more = 1;
        } else if (lead == 0xF0) {
            low = 0x90, more = 2;
        } else if (inRange(lead, 0xF1, 0xF3)) {
            more = 2;
        } else if (lead == 0xF4) {
            high = 0x8F, more = 2;
        } else {
            return at;
        }
        ++at;
        if (at == text.size() || !inRange(static_cast<unsigned char>(text[at]), low, high))
            return at;
        ++at;
        for (; more > 0; --more, ++at)
            if (at == text.size() || !inRange(static_cast<unsigned char>(text[at]), 0x80, 0xBF))
                return at;
    }
    return std::nullopt;
}

// The code points of valid UTF-8.
std::u32string codePoints(std::string_view text)
{
    std::u32string points;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        for (std::size_t i = 1; i < length; ++i)
            value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
        points += value;
        at += length;
    }
    return points;
}

bool capital(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || c == U'Ä' || c == U'Ö' || c == U'Ü';
}

bool small(char32_t c)
{
    return (c >= U'a' && c <= U'z') || c == U'ä' || c == U'ö' || c == U'ü' || c == U'ß';
}

Expected referenceReader(std::string_view text)
{
    Expected expected;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text = text.substr(3);
    if (const auto bad = firstBadByte(text)) {
        expected.problem = WordListProblem::NotText;
        expected.line = 1;
        for (std::size_t i = 0; i < *bad; ++i)
            expected.line += text[i] == '\n';
        return expected;
    }
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    for (std::string_view line : lines) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::u32string points = codePoints(line);
        if (points.size() < 4 || points.size() > 12 || !capital(points[0]))
            continue;
        if (!std::all_of(points.begin() + 1, points.end(), small))
            continue;
        std::string word;
        for (const char32_t point : points)
            word += static_cast<char>(point); // Windows-1252 has these letters at their code points
        if (std::find(expected.words.begin(), expected.words.end(), word) == expected.words.end())
            expected.words.push_back(word);
    }
    if (expected.words.empty())
        expected.problem = WordListProblem::NoUsableWord;
    return expected;
}

// The filter on a kept word alone, in the code page's bytes.
bool passesFilter(std::string_view word)
{
    if (word.size() < 4 || word.size() > 12)
        return false;
    const auto first = static_cast<unsigned char>(word[0]);
    if (!((first >= 'A' && first <= 'Z') || first == 0xC4 || first == 0xD6 || first == 0xDC))
        return false;
    return std::all_of(word.begin() + 1, word.end(), [](char byte) {
        const auto value = static_cast<unsigned char>(byte);
        return (value >= 'a' && value <= 'z') || value == 0xE4 || value == 0xF6 || value == 0xFC || value == 0xDF;
    });
}

std::string show(const std::optional<WordListProblem>& problem)
{
    if (!problem)
        return "none";
    switch (*problem) {
    case WordListProblem::Missing: return "missing";
    case WordListProblem::Unreadable: return "unreadable";
    case WordListProblem::TooLarge: return "too large";
    case WordListProblem::NotText: return "not text";
    case WordListProblem::NoUsableWord: return "no usable word";
    }
    return "?";
}

std::string show(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& word : words)
        out += (out.empty() ? "" : ", ") + fuzzcheck::show(word);
    return "[" + out + "]";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const WordList list = hangman::readWordList(text);

    for (const std::string& word : list.words)
        FUZZ_CHECK(passesFilter(word), "kept " + fuzzcheck::show(word));
    const std::set<std::string> distinct(list.words.begin(), list.words.end());
    FUZZ_CHECK(distinct.size() == list.words.size(), "kept twice in " + show(list.words));
    FUZZ_CHECK(list.words.empty() == list.problem.has_value(), "problem " + show(list.problem) + " with " + show(list.words));

    const Expected expected = referenceReader(text);
    FUZZ_CHECK(list.problem == expected.problem, "problem " + show(list.problem) + ", the reference's " + show(expected.problem));
    if (expected.problem == WordListProblem::NotText)
        FUZZ_CHECK(list.line == expected.line,
                   "not text in line " + std::to_string(list.line) + ", the first bad byte is in line " + std::to_string(expected.line));
    FUZZ_CHECK(list.words == expected.words, "words " + show(list.words) + ", the reference's " + show(expected.words));
    return 0;
}
