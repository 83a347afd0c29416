// A sampled list read whole on a thread of its own: its verdict whatever the reading meets,
// a stop that does not wait for the reading to end, and the game's end on a bad list.

#include "check.h"
#include "gametexts.h"
#include "playalone.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using hangman::WholeListCheck;
using hangman::WordList;

namespace {

hangman::WordPicker sampledWords()
{
    return hangman::WordPicker({"Haus"});
}

} // namespace

TEST_CASE(theVerdictArrivesWhateverTheReadingMet)
{
    struct Row {
        const char* name;
        WholeListCheck::Reader read;
        std::optional<std::u16string> problem;
    };
    const std::u16string unreadable = std::u16string(gametexts::kListBeforeName) + u"liste.txt" + gametexts::kListAfterName + gametexts::kListUnreadable;
    const Row table[] = {
        {"words", [](const std::atomic<bool>&) { return WordList{{"Galgen"}, std::nullopt, 0}; }, std::nullopt},
        {"no words", [](const std::atomic<bool>&) { return WordList{{}, hangman::WordListProblem::Unreadable, 0}; }, unreadable},
        {"the reading threw", [](const std::atomic<bool>&) -> WordList { throw std::bad_alloc(); }, unreadable},
    };
    for (const Row& row : table) {
        const checks::Row named(row.name);
        std::atomic<bool> arrived{false};
        hangman::WordPicker words = sampledWords();
        WholeListCheck check(row.read, u"liste.txt", [&] { arrived = true; });
        const std::optional<std::u16string> problem = check.take(words); // waits for the thread
        CHECK(arrived);
        CHECK_EQUAL(problem, row.problem);
        if (!problem)
            CHECK_EQUAL(words.next(), std::string("Galgen"));
    }
}

TEST_CASE(quittingStopsTheReading)
{
    std::atomic<bool> sawStop{false};
    std::atomic<bool> started{false};
    std::atomic<bool> arrived{false};
    {
        // A reading that would go on for a long time: it ends when told to, or after a minute so
        // that a fault fails the case instead of hanging it.
        WholeListCheck check(
            [&](const std::atomic<bool>& stop) {
                started = true;
                for (int waited = 0; waited < 60'000 && !stop; ++waited)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                sawStop = stop.load();
                return WordList{{"Galgen"}, std::nullopt, 0};
            },
            u"liste.txt", [&] { arrived = true; });
        while (!started)
            std::this_thread::yield();
    }
    CHECK(sawStop);
    CHECK(!arrived);
}

TEST_CASE(aBadWholeListEndsTheGame)
{
    struct Row {
        const char* name;
        std::optional<hangman::WordListProblem> problem;
        std::vector<std::string> expected;
    };
    const std::u16string notText = std::u16string(gametexts::kListBeforeName) + u"liste.txt" + gametexts::kListAfterName + gametexts::kListNotText + u"7.";
    const Row table[] = {
        {"a good list: the game goes on", std::nullopt, {}},
        {"a bad one: hidden, told, ended with 1", hangman::WordListProblem::NotText, {"hide", "report " + checks::show(notText), "end 1"}},
    };
    for (const Row& row : table) {
        const checks::Row named(row.name);
        hangman::WordPicker words = sampledWords();
        WholeListCheck check([&](const std::atomic<bool>&) { return WordList{{"Galgen"}, row.problem, 7}; }, u"liste.txt", [] {});
        std::vector<std::string> done;
        const hangman::GameEnding ending{[&] { done.push_back("hide"); },
                                         [&](const std::u16string& problem) { done.push_back("report " + checks::show(problem)); },
                                         [&](int status) { done.push_back("end " + std::to_string(status)); }};
        hangman::takeWholeList(check, words, ending);
        CHECK_EQUAL(done, row.expected);
    }
}
