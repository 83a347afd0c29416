#pragma once

// What the game says while it runs. The captions that never change stand in the form.

#include <QString>

namespace texts {

inline const QString kEmptyWord = QStringLiteral("Bitte geben sie ein Suchwort ein!");
inline const QString kWon = QStringLiteral("Gewonnen! Glückwunsch.");
inline const QString kLost = QStringLiteral("Verloren! Das richtige wort war: ");
inline const QString kTries = QStringLiteral("Versuche: ");
inline const QString kTriesAfterReset = QStringLiteral("Versuche:11");

// What a screen reader says for a blank of the pattern. An underscore is read as "Unterstrich"
// at the default punctuation level, once for every letter.
inline const QString kSpokenBlank = QStringLiteral("Strich");

} // namespace texts
