// A word list as the browser got it, classified below the page: its status, its size and its
// bytes decide what the player is told.

#include "check.h"
#include "gametexts.h"
#include "playalone.h"

#include <string>

TEST_CASE(whatAFetchedListGives)
{
    struct Row {
        const char* name;
        hangman::FetchedList list;
        std::u16string cause; // of the problem line; empty for words
    };
    const double largest = static_cast<double>(hangman::kLargestWordList);
    const Row table[] = {
        {"words", {u"liste.txt", 200, 10, std::string("Haus\nBaum\n")}, u""},
        {"a file of the player's, read", {u"liste.txt", 200, 5, std::string("Haus\n")}, u""},
        {"no such file", {u"liste.txt", 404, 0, std::nullopt}, gametexts::kListMissing},
        {"a server's error", {u"liste.txt", 500, 0, std::nullopt}, gametexts::kListUnreadable},
        {"nothing came", {u"liste.txt", 0, 0, std::nullopt}, gametexts::kListUnreadable},
        {"too large to be read", {u"liste.txt", 200, largest + 1, std::nullopt}, gametexts::kListTooLarge},
        {"the largest a list may be", {u"liste.txt", 200, largest, std::string("Haus\n")}, u""},
        {"no word passes", {u"liste.txt", 200, 4, std::string("DDR\n")}, gametexts::kListNoWord},
    };
    for (const Row& row : table) {
        const checks::Row named(row.name);
        const hangman::LoadedWords loaded = hangman::loadedWords(row.list);
        CHECK_EQUAL(loaded.words.has_value(), row.cause.empty());
        if (!row.cause.empty())
            CHECK_EQUAL(loaded.problem, std::u16string(gametexts::kListBeforeName) + u"liste.txt" + gametexts::kListAfterName + row.cause);
    }
    CHECK(hangman::takesListOfSize(largest));
    CHECK(!hangman::takesListOfSize(largest + 1));
}
