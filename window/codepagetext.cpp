/*
 * Answers Acceptable or Invalid, never Intermediate, so a single untypeable character rules out
 * the whole text.
 */
#include "codepagetext.h"

#include "codepage.h"

#include <string_view>

QValidator::State CodePageValidator::validate(QString& input, int&) const
{
    return hangman::codepage::isTypeable(std::u16string_view(reinterpret_cast<const char16_t*>(input.utf16()), std::size_t(input.size())))
        ? Acceptable
        : Invalid;
}
