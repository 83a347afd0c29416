#pragma once

// What the game says while it runs, in UTF-16 and without any toolkit, so that every
// front-end shows the very same words. The captions that never change stand in the layouts.

namespace gametexts {

inline constexpr char16_t kEmptyWord[] = u"Bitte geben sie ein Suchwort ein!";
inline constexpr char16_t kWon[] = u"Gewonnen! Glückwunsch.";
inline constexpr char16_t kLost[] = u"Verloren! Das richtige wort war: ";
inline constexpr char16_t kTries[] = u"Versuche: ";
inline constexpr char16_t kTriesAfterReset[] = u"Versuche:11";

// What a screen reader says for a blank of the pattern. An underscore is read as "Unterstrich"
// at the default punctuation level, once for every letter.
inline constexpr char16_t kSpokenBlank[] = u"Strich";

// Playing alone: the command line's help and what is wrong with a word list. The help's
// default list is the platform's own, put in where the help names it.
inline constexpr char16_t kHelpBeforeDefaultList[] =
    u"Aufruf: hangman [--allein] [--wortliste DATEI]\n"
    u"\n"
    u"Galgenmännchen: ein Wort Buchstabe für Buchstabe erraten, bevor der Galgen fertig ist.\n"
    u"Ohne Optionen spielen zwei: einer tippt das Wort verdeckt ein, der andere rät.\n"
    u"\n"
    u"Optionen:\n"
    u"  --allein           Allein spielen: das Spiel wählt die Wörter aus einer Wortliste.\n"
    u"  --wortliste DATEI  Die Wörter aus DATEI nehmen (UTF-8, ein Wort je Zeile), allein.\n"
    u"                     Ohne sie: ";
inline constexpr char16_t kHelpAfterDefaultList[] =
    u"\n"
    u"  -h, --help         Diese Hilfe zeigen.\n"
    u"  -v, --version      Die Version zeigen.\n";
inline constexpr char16_t kVersionPrefix[] = u"hangman ";
inline constexpr char16_t kUnknownOption[] = u"Unbekannte Option: ";
inline constexpr char16_t kMissingListName[] = u"Nach --wortliste fehlt der Name der Datei";
inline constexpr char16_t kSeeHelp[] = u" (hangman --help zeigt die Optionen)";

// "Wortliste „FILE“: CAUSE."
inline constexpr char16_t kListBeforeName[] = u"Wortliste „";
inline constexpr char16_t kListAfterName[] = u"“: ";
inline constexpr char16_t kListMissing[] = u"Die Datei gibt es nicht.";
inline constexpr char16_t kListUnreadable[] = u"Die Datei lässt sich nicht lesen.";
inline constexpr char16_t kListTooLarge[] = u"Die Datei ist größer als 64 MB, so groß ist keine Wortliste.";
inline constexpr char16_t kListNotText[] = u"Die Datei ist kein UTF-8-Text, Zeile ";
inline constexpr char16_t kListNoWord[] =
    u"Kein Wort der Datei taugt für eine Runde (4 bis 12 Buchstaben, groß geschrieben, nur A bis Z, Ä, Ö, Ü und ß).";

} // namespace gametexts
