#pragma once

// The controls hold Unicode text; the game counts in Windows-1252 bytes.

#include <QString>
#include <QValidator>

#include <optional>
#include <string>
#include <string_view>

// The text in the code page, or nothing when a character of it has no place there.
std::optional<std::string> toCodePage(QStringView text);

QString fromCodePage(std::string_view bytes);

// Lets into a box only what the game can take as a word or a guess: characters the code page
// holds, and no control characters. A paste holding anything else is refused whole.
class CodePageValidator final : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
};
