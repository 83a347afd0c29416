#pragma once

// The controls hold Unicode text; the game counts in Windows-1252 bytes.

#include <QString>
#include <QValidator>

// Lets into a box only what the game can take as a word or a guess: characters the code page
// holds, and no control characters. A paste holding anything else is refused whole.
class CodePageValidator final : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
};
