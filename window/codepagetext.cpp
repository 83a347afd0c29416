#include "codepagetext.h"

#include "codepage.h"

#include <algorithm>

std::optional<std::string> toCodePage(QStringView text)
{
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    // A surrogate half is no character of the code page, so UTF-16 units serve as characters.
    for (const QChar unit : text) {
        const auto byte = hangman::codepage::encode(char32_t(unit.unicode()));
        if (!byte)
            return std::nullopt;
        bytes.push_back(*byte);
    }
    return bytes;
}

QString fromCodePage(std::string_view bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (const char byte : bytes)
        text.append(QChar(char16_t(hangman::codepage::decode(byte))));
    return text;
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
