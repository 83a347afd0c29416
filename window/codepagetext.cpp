/*
 * Checks the whole text by code unit, so one untypeable character makes it Invalid; empty text
 * passes.
 */
#include "codepagetext.h"

#include "codepage.h"

#include <algorithm>

QValidator::State CodePageValidator::validate(QString& input, int&) const
{
    const bool typeable = std::all_of(input.cbegin(), input.cend(), [](QChar unit) {
        return hangman::codepage::isTypeable(unit.unicode());
    });
    return typeable ? Acceptable : Invalid;
}
