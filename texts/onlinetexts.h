#pragma once

// What the game says about the other device while two play on two devices, in UTF-16 as the
// game's other texts. Each is a whole sentence of the status line under the window.

namespace onlinetexts {

inline constexpr char16_t kConnecting[] = u"Verbindung wird aufgebaut …";
inline constexpr char16_t kWaitingForOther[] = u"Warte auf den zweiten Spieler. Schick ihm den Link.";
inline constexpr char16_t kYouSetWord[] = u"Du gibst das Suchwort ein, der andere Spieler rät.";
inline constexpr char16_t kOtherGuesses[] = u"Der andere Spieler rät.";
inline constexpr char16_t kOtherSetsWord[] = u"Der andere Spieler gibt das Suchwort ein.";
inline constexpr char16_t kYouGuess[] = u"Du rätst.";
inline constexpr char16_t kOtherGone[] = u"Der andere Spieler ist nicht mehr verbunden. Er kann über den Link zurückkommen.";
inline constexpr char16_t kReconnecting[] = u"Die Verbindung ist unterbrochen. Sie wird wieder aufgebaut …";
inline constexpr char16_t kRoomFull[] = u"Dieser Raum ist voll: Hier spielen schon zwei.";
inline constexpr char16_t kReplaced[] = u"Dieser Raum ist jetzt in einem anderen Fenster offen.";
inline constexpr char16_t kRoomGone[] = u"Diesen Raum gibt es nicht mehr. Öffne einen neuen Raum.";

} // namespace onlinetexts
