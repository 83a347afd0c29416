/*
 * Turns the command line's words into one Options value in a single pass from left to right. A
 * wrong word ends the pass at once, while help and version only set the answer, so a mistake after
 * them still makes it Wrong.
 */
#include "options.h"

#include "gametexts.h"

#include <string_view>

namespace hangman {

Options readOptions(const std::vector<std::u16string>& words)
{
    Options options;
    const auto wrong = [&options](std::u16string_view problem, std::u16string_view word = {}) {
        options.answer = Options::Answer::Wrong;
        options.problem = std::u16string(problem) + std::u16string(word) + gametexts::kSeeHelp;
        return options;
    };
    constexpr std::u16string_view listOption = u"--wortliste";
    bool listGiven = false;
    for (std::size_t index = 0; index < words.size(); ++index) {
        const std::u16string& word = words[index];
        if (word == u"-h" || word == u"--help") {
            options.answer = Options::Answer::Help;
        } else if (word == u"-v" || word == u"--version") {
            // Help outranks version in either order: both "-h -v" and "-v -h" answer Help.
            if (options.answer != Options::Answer::Help)
                options.answer = Options::Answer::Version;
        } else if (word == u"--allein") {
            options.alone = true;
        } else if (word == listOption || word.starts_with(std::u16string(listOption) + u"=")) {
            // In --wortliste=a.txt the equals sign is at index 11, so the name starts at 12.
            // Without it the next word is the name, and ++index keeps the loop from reading that
            // word as an option.
            if (word.size() > listOption.size())
                options.wordList = word.substr(listOption.size() + 1);
            else if (index + 1 < words.size())
                options.wordList = words[++index];
            // An empty name names no file: it is as missing as no name at all.
            if (options.wordList.empty())
                return wrong(gametexts::kMissingListName);
            listGiven = true;
        } else {
            return wrong(gametexts::kUnknownOption, word);
        }
    }
    // A list of one's own is for playing alone, with or without --allein.
    options.alone = options.alone || listGiven;
    return options;
}

} // namespace hangman
