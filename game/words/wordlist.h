#pragma once

// The words for playing alone, from a UTF-8 text file with one word a line. Only words that
// make good rounds pass: German nouns as a dictionary writes them, a capital letter and then
// small ones, 4 to 12 letters, each of them a key of its own on a German keyboard (A to Z,
// Ä, Ö, Ü and ß). So every letter is one guess of one key, a word is neither over in three
// guesses nor beyond eleven misses for most players, and inflected forms ("faulenzendem"),
// abbreviations ("DDR") and foreign spellings ("Café") stay out.

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hangman {

enum class WordListProblem {
    Missing,      // there is no such file
    Unreadable,   // it cannot be opened or read (a folder, no permission)
    TooLarge,     // more than kLargestWordList bytes: no word list is that big
    NotText,      // not UTF-8 text
    NoUsableWord, // text, but no line passes the filter
};

// The letters a word may have.
inline constexpr std::size_t kShortestWord = 4;
inline constexpr std::size_t kLongestWord = 12;

// Allowed before the first line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Far above any dictionary (Debian's German list has 4.7 MB), far below what would keep the
// window waiting.
inline constexpr std::size_t kLargestWordList = 64u << 20;

struct WordList {
    // Each word once, in the code page's bytes (every letter that passes is a single byte there).
    std::vector<std::string> words;
    std::optional<WordListProblem> problem;
    // The first line that is not UTF-8, for NotText.
    std::size_t line = 0;
};

// The word of one line (without its line end) in the code page's bytes, or nothing when the line
// does not pass; any bytes, UTF-8 or not.
std::optional<std::string> usableWord(std::string_view line);

// The usable words of a text; a byte-order mark, CRLF line ends and empty lines are allowed.
WordList readWordList(std::string_view text);

// A file's name as the system's C library takes it: UTF-16 on Windows, bytes elsewhere.
#ifdef _WIN32
using FileName = std::wstring;
#else
using FileName = std::string;
#endif

// The same for a file, which is refused unread when larger than `largest` bytes. Once `stop`
// (when given) is set, the reading ends at the next megabyte, with Unreadable.
WordList loadWordList(const FileName& file, std::size_t largest = kLargestWordList, const std::atomic<bool>* stop = nullptr);

} // namespace hangman
