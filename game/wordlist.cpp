/*
 * Reads a word list into the words a game can use, each once and in the order of the list.
 * loadWordList checks the file and reads it whole, then readWordList decodes it and sorts out the
 * lines. A line that does not fit is passed over silently, while a byte sequence that is not
 * UTF-8, or a NUL, refuses the whole list and reports its line.
 */
#include "wordlist.h"

#include <fstream>
#include <system_error>
#include <unordered_set>

namespace hangman {
namespace {

inline constexpr std::size_t kShortest = 4;
inline constexpr std::size_t kLongest = 12;

// One code point decoded from UTF-8 at `at`, which moves past it; nothing for a malformed,
// overlong or surrogate sequence.
std::optional<char32_t> decodeOne(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80)
        return lead;
    std::size_t extra = 0;
    char32_t value = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    for (; extra > 0; --extra) {
        if (at == text.size())
            return std::nullopt;
        const auto next = static_cast<unsigned char>(text[at++]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    // The bytes C0 80 would decode to 0, below the 0x80 that two bytes must at least reach, and so
    // are refused as overlong.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

bool isCapital(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || c == U'Ä' || c == U'Ö' || c == U'Ü';
}

bool isSmall(char32_t c)
{
    return (c >= U'a' && c <= U'z') || c == U'ä' || c == U'ö' || c == U'ü' || c == U'ß';
}

} // namespace

WordList readWordList(std::string_view text)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Left in, the mark would count as the first line's first letter and cost that line its word.
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());

    WordList list;
    std::unordered_set<std::string> seen;
    std::string word;
    bool usable = true;
    std::size_t line = 1;
    // One pass over the text: each line is checked and, while it may still pass, collected.
    const auto endLine = [&] {
        // The flag is needed besides the length: "Hallo1" leaves "Hallo" collected but is no word.
        // Inserting comes last, so only words that pass are remembered as seen.
        if (usable && word.size() >= kShortest && seen.insert(word).second)
            list.words.push_back(word);
        word.clear();
        usable = true;
        ++line;
    };
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> character = decodeOne(text, at);
        if (!character || *character == U'\0') {
            list.words.clear();
            list.problem = WordListProblem::NotText;
            list.line = line;
            return list;
        }
        if (*character == U'\n') {
            endLine();
            continue;
        }
        // Only the "\r" of a "\r\n" is skipped; one elsewhere is no letter and spoils its line.
        if (*character == U'\r' && at < text.size() && text[at] == '\n')
            continue;
        // The length is tested before the letter is added, so a thirteenth letter rejects the line
        // instead of cutting it to twelve.
        usable = usable && word.size() < kLongest && (word.empty() ? isCapital(*character) : isSmall(*character));
        if (usable)
            word += static_cast<char>(*character); // the code page has these letters at their code points
    }
    // The last line may lack its "\n"; after a final "\n" the word is empty and fails the length
    // test.
    endLine();
    if (list.words.empty())
        list.problem = WordListProblem::NoUsableWord;
    return list;
}

WordList loadWordList(const std::filesystem::path& file, std::size_t largest)
{
    const auto refused = [](WordListProblem problem) {
        WordList list;
        list.problem = problem;
        return list;
    };
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // Asked before the error code, which may be set for a missing file too.
    if (status.type() == std::filesystem::file_type::not_found)
        return refused(WordListProblem::Missing);
    if (error || !std::filesystem::is_regular_file(status))
        return refused(WordListProblem::Unreadable);
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return refused(WordListProblem::Unreadable);
    // Refused before the buffer is allocated, so the size of the file cannot demand more memory
    // than the limit.
    if (size > largest)
        return refused(WordListProblem::TooLarge);

    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // A read that gets fewer bytes than asked fails, so a file that shrank meanwhile is refused,
    // not padded with NULs.
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size())))
        return refused(WordListProblem::Unreadable);
    return readWordList(text);
}

} // namespace hangman
