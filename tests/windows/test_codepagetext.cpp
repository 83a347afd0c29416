// What the Windows edition's boxes let in from the clipboard: its text is bounded by its block,
// since another program need not have ended it with a NUL.

#include "check.h"
#include "codepage.h"
#include "codepagetext.h"

#include <string>

TEST_CASE(aClipboardTextEndsAtItsNulOrItsBlock)
{
    struct Row {
        const char* name;
        std::wstring memory; // the block and what lies behind it
        std::size_t blockBytes;
        std::u16string text;
    };
    const Row table[] = {
        {"ended by a NUL", std::wstring(L"ab\0\x0431", 4), 8, u"ab"},
        // What follows the block is no part of the text (here a character no box takes).
        {"no NUL in the block", L"ab\x0431", 4, u"ab"},
        {"an empty block", L"\x0431", 0, u""},
        {"a block of an odd size", L"ab\x0431", 5, u"ab"},
    };
    for (const Row& row : table) {
        const checks::Row named(row.name);
        const std::u16string_view text = textInBlock(row.memory.c_str(), row.blockBytes);
        CHECK_EQUAL(std::u16string(text), row.text);
        CHECK(hangman::codepage::isTypeable(text));
    }
}
