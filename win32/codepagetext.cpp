/*
 * Stateless helpers that carry Windows' wide characters and raw memory over to the game's UTF-16
 * types.
 */
#include "codepagetext.h"

#include "codepage.h"

bool isTypeable(wchar_t character)
{
    // On Windows wchar_t is a UTF-16 unit.
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return hangman::codepage::isTypeable(static_cast<char32_t>(character));
}

std::u16string_view textInBlock(const wchar_t* block, std::size_t bytes)
{
    const auto* units = reinterpret_cast<const char16_t*>(block);
    // Rounds down: 7 bytes hold 3 whole units.
    const std::size_t most = bytes / sizeof(char16_t);
    std::size_t length = 0;
    while (length < most && units[length] != u'\0')
        ++length;
    // The view borrows the block and must not outlive it.
    return {units, length};
}
