#include "codepagetext.h"

#include "codepage.h"

#include <algorithm>

std::optional<std::string> toCodePage(QStringView text)
{
    return hangman::codepage::encode(std::u16string_view(text.utf16(), std::size_t(text.size())));
}

QString fromCodePage(std::string_view bytes)
{
    return QString::fromStdU16String(hangman::codepage::decode(bytes));
}

QValidator::State CodePageValidator::validate(QString& input, int&) const
{
    const bool typeable = std::all_of(input.cbegin(), input.cend(), [](QChar unit) {
        const char32_t character = unit.unicode();
        const bool control = character < U' ' || character == U'\x7F';
        return !control && hangman::codepage::canEncode(character);
    });
    return typeable ? Acceptable : Invalid;
}
