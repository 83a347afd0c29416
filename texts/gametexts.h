#pragma once

// What the game says while it runs, in UTF-16 and without any toolkit, so that every
// front-end shows the very same words. The captions that never change stand in the layouts.

namespace gametexts {

inline constexpr char16_t kEmptyWord[] = u"Bitte geben sie ein Suchwort ein!";
inline constexpr char16_t kWon[] = u"Gewonnen! Glückwunsch.";
inline constexpr char16_t kLost[] = u"Verloren! Das richtige wort war: ";
inline constexpr char16_t kTries[] = u"Versuche: ";
inline constexpr char16_t kTriesAfterReset[] = u"Versuche:11";

} // namespace gametexts
