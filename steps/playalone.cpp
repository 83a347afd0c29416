#include "playalone.h"

#include "gametexts.h"

namespace hangman {
namespace {

std::u16string ascii(std::string_view text)
{
    return {text.begin(), text.end()};
}

std::u16string_view cause(const WordList& list)
{
    switch (*list.problem) {
    case WordListProblem::Missing:
        return gametexts::kListMissing;
    case WordListProblem::Unreadable:
        return gametexts::kListUnreadable;
    case WordListProblem::TooLarge:
        return gametexts::kListTooLarge;
    case WordListProblem::NotText:
        return gametexts::kListNotText;
    case WordListProblem::NoUsableWord:
        return gametexts::kListNoWord;
    }
    return {};
}

} // namespace

std::u16string helpText(std::u16string_view defaultList)
{
    return gametexts::kHelpBeforeDefaultList + std::u16string(defaultList) + gametexts::kHelpAfterDefaultList;
}

std::u16string versionText()
{
    return gametexts::kVersionPrefix + ascii(HANGMAN_VERSION);
}

LoadedWords loadWords(const FileName& file, std::u16string_view shownName)
{
    return loadedWords(loadWordList(file), shownName);
}

LoadedWords loadedWords(WordList list, std::u16string_view shownName)
{
    if (!list.problem)
        return {WordPicker(std::move(list.words)), {}};
    std::u16string problem = gametexts::kListBeforeName + std::u16string(shownName) + gametexts::kListAfterName;
    problem += cause(list);
    if (list.problem == WordListProblem::NotText)
        problem += ascii(std::to_string(list.line)) + u".";
    return {std::nullopt, problem};
}

} // namespace hangman
