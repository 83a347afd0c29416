#include "codepagetext.h"

#include "codepage.h"

bool isTypeable(wchar_t character)
{
    // On Windows wchar_t is a UTF-16 unit.
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return hangman::codepage::isTypeable(static_cast<char32_t>(character));
}
