#include "codepagetext.h"

#include "codepage.h"

#include <algorithm>

QValidator::State CodePageValidator::validate(QString& input, int&) const
{
    const bool typeable = std::all_of(input.cbegin(), input.cend(), [](QChar unit) {
        const char32_t character = unit.unicode();
        const bool control = character < U' ' || character == U'\x7F';
        return !control && hangman::codepage::canEncode(character);
    });
    return typeable ? Acceptable : Invalid;
}
