/*
 * Makes a word picker from a file or from fetched bytes, and turns a list's failure into one line
 * for the player. A file is sampled if possible and otherwise read whole. WholeListCheck reads a
 * whole list on a second thread, and takeWholeList then hands its words to an existing picker or
 * ends the game.
 */
#include "playalone.h"

#include "gametexts.h"

namespace hangman {
namespace {

// Widens byte by byte, which is right for ASCII only, such as the digits of a line number.
std::u16string ascii(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Needs list.problem to be set; the callers of problemLine test it first.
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

std::u16string problemLine(const WordList& list, std::u16string_view shownName)
{
    std::u16string problem = gametexts::kListBeforeName + std::u16string(shownName) + gametexts::kListAfterName;
    problem += cause(list);
    if (list.problem == WordListProblem::NotText)
        problem += ascii(std::to_string(list.line)) + u".";
    return problem;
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
    // A file that cannot be sampled is no error yet: the whole reading below decides, and it alone
    // names a problem.
    if (std::optional<WordSampler> sampler = WordSampler::open(file))
        if (std::optional<WordPicker> sampled = WordPicker::sampling(std::move(*sampler)))
            return {std::move(sampled), {}};
    return loadedWords(loadWordList(file), shownName);
}

LoadedWords loadedWords(WordList list, std::u16string_view shownName)
{
    if (!list.problem)
        return {WordPicker(std::move(list.words)), {}};
    return {std::nullopt, problemLine(list, shownName)};
}

bool takesListOfSize(double bytes)
{
    // A list of exactly the limit is still taken, and a size that is not a number compares false
    // and is refused.
    return bytes <= static_cast<double>(kLargestWordList);
}

LoadedWords loadedWords(const FetchedList& fetched)
{
    WordList list;
    // The order picks the problem named: a 404 is Missing whatever its size, and the bytes are
    // looked at only once the size has passed.
    if (fetched.status == 404)
        list.problem = WordListProblem::Missing;
    else if (!takesListOfSize(fetched.size))
        list.problem = WordListProblem::TooLarge;
    else if (!fetched.bytes)
        list.problem = WordListProblem::Unreadable;
    else
        list = readWordList(*fetched.bytes);
    return loadedWords(std::move(list), fetched.shownName);
}

WholeListCheck::WholeListCheck(FileName file, std::u16string shownName, std::function<void()> arrived)
    : WholeListCheck([file = std::move(file)](const std::atomic<bool>& stop) { return loadWordList(file, kLargestWordList, &stop); },
                     std::move(shownName), std::move(arrived))
{
}

// The thread starts during construction and uses stop_, so stop_ must be declared before reading_.
WholeListCheck::WholeListCheck(Reader read, std::u16string shownName, std::function<void()> arrived)
    : shownName_(std::move(shownName))
    , reading_(std::async(std::launch::async, [this, read = std::move(read), arrived = std::move(arrived)] {
        WordList list;
        try {
            list = read(stop_);
        } catch (...) {
            // Out of memory for the whole file, say: it cannot be read, and the game is told so.
            list = WordList();
            list.problem = WordListProblem::Unreadable;
        }
        // Runs on the reading thread before the list is handed over, so calling take from inside
        // it would wait for itself for ever.
        if (!stop_.load())
            arrived();
        return list;
    }))
{
}

WholeListCheck::~WholeListCheck()
{
    // The flag goes first so that a reader watching it can end early. The wait is needed because
    // the thread still uses this object; after take the future is no longer valid and there is
    // nothing to wait for.
    stop_.store(true);
    if (reading_.valid())
        reading_.wait();
}

// Can be called only once, as get() uses the future up. On a problem the picker keeps the words it
// had.
std::optional<std::u16string> WholeListCheck::take(WordPicker& words)
{
    // Waits at most for the thread to hand its list over: `arrived` came just before that.
    WordList list = reading_.get();
    if (list.problem)
        return problemLine(list, shownName_);
    words.takeWords(std::move(list.words));
    return std::nullopt;
}

void takeWholeList(WholeListCheck& check, WordPicker& words, const GameEnding& ending)
{
    const std::optional<std::u16string> problem = check.take(words);
    if (!problem)
        return;
    ending.hideWindow();
    ending.report(*problem);
    ending.end(kBadWordList);
}

} // namespace hangman
