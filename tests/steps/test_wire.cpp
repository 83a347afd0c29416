// The two devices' messages: each one written as its line and read back, the lines as they
// stand, and every line that is not exactly a message refused.

#include "check.h"
#include "wire.h"

#include <string>
#include <vector>

using namespace hangman;
using namespace hangman::wire;

// Checks the line format between the two devices in both directions: messages go through encode
// and decode and must come back equal, malformed lines must give no message, and messages outside
// the format must give no line. Lines start with the version 1 and a kind letter, followed by the
// fields, each after a single blank. Both directions keep the same limits, so a bound changed in
// one needs the same change in the other. The cases share no state.
TEST_CASE(eachMessageIsItsLineAndBack)
{
    struct Case {
        const char* name;
        Message message;
        std::string line;
    };
    // Exactly one blank separates a field, and further blanks belong to the text: "1 T 2  _ N N _"
    // carries " _ N N _". An empty text still keeps its separator, as in "1 T 1 ", while a kind
    // without fields ends at its letter. The literal with \x9f is split before the "e" because a
    // hex escape would otherwise take that letter as another digit.
    const std::vector<Case> table = {
        {"a pattern, its blanks kept", Text{Control::LbWort, u" _ N N _"}, "1 T 2  _ N N _"},
        {"an emptied guess box", Text{Control::Edeingabe, u""}, "1 T 1 "},
        {"a text beyond ASCII", Text{Control::Lbversuche, u"Stra\u00dfe \u20ac \U0001F600"}, "1 T 3 Stra\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"a control shown", Shown{Control::Edeingabe, true}, "1 V 1 1"},
        {"the secret-word box hidden", Shown{Control::MaskEdSuchwort, false}, "1 V 4 0"},
        {"the window's brush", SetBrush{Brush::ButtonFace}, "1 B 1"},
        {"the first brush", SetBrush{Brush::White}, "1 B 0"},
        {"the pen moved", MoveTo{{150, 50}}, "1 M 150 50"},
        {"a line off the picture", LineTo{{-1, 100000}}, "1 L -1 100000"},
        {"the head", Ellipse{{140, 80, 160, 100}}, "1 E 140 80 160 100"},
        {"the clearing", Clear{}, "1 C"},
        {"the loss message", ShowMessage{u"Verloren! Das richtige wort war: ANNA"}, "1 X Verloren! Das richtige wort war: ANNA"},
        {"a new state", StateChanged{}, "1 S"},
        {"a key pressed", KeyDown{229}, "1 D 229"},
        {"a key released with \u00e4", KeyUp{u"\u00e4"}, "1 U \xc3\xa4"},
        {"running the first round", Standing{1, true}, "1 A 1 1"},
        {"guessing in a late round", Standing{2147483647, false}, "1 A 2147483647 0"},
        {"the next round handed over", HandOver{12}, "1 N 12"},
    };
    for (const Case& row : table) {
        const checks::Row named(row.name);
        // A refused message becomes "(none)", which matches no row's line, so it fails the
        // comparison.
        CHECK_EQUAL(encode(row.message).value_or("(none)"), row.line);
        const std::optional<Message> back = decode(row.line);
        // The first check guards the second: an empty result is not dereferenced.
        CHECK(back.has_value() && *back == row.message);
    }
}

TEST_CASE(aLineThatIsNotExactlyAMessageIsRefused)
{
    // The prefix "1 X " has four bytes, so with kMaxBytes - 3 letters the line is kMaxBytes + 1
    // long, one over the bound.
    const std::string tooLong = "1 X " + std::string(kMaxBytes - 3, 'a');
    // Each number has one accepted spelling, so 01, +1 and -0 are refused. Several rows sit just
    // past a limit: 100001 where 100000 is still read, 65536 for a 16-bit key code, 2147483648
    // where 2147483647 is the last round.
    const std::vector<std::pair<const char*, std::string>> table = {
        {"nothing", ""},
        {"the version alone", "1"},
        {"another version", "2 S"},
        {"a blank after a kind without fields", "1 S "},
        {"an unknown kind", "1 Z"},
        {"a small kind", "1 s"},
        {"the secret-word box's text", "1 T 4 ANNA"},
        {"a control beyond the last", "1 T 6 x"},
        {"a text without its blank", "1 T 2"},
        {"a visibility of 2", "1 V 1 2"},
        {"a visibility missing", "1 V 1"},
        {"a field too many", "1 V 1 1 1"},
        {"a leading zero", "1 L 01 2"},
        {"a plus", "1 L +1 2"},
        {"minus zero", "1 L -0 2"},
        {"two blanks", "1 L 1  2"},
        {"a coordinate too far", "1 L 100001 0"},
        {"a box of three", "1 E 1 2 3"},
        {"a key code beyond 16 bits", "1 D 65536"},
        {"a key code that is no number", "1 D x"},
        {"a byte that is no UTF-8", "1 U \xff"},
        {"a surrogate in UTF-8", "1 X \xed\xa0\x80"},
        {"an overlong sequence", "1 X \xc0\xaf"},
        {"a cut-off sequence", "1 T 2 \xc3"},
        {"one byte over the bound", tooLong},
        {"round zero", "1 N 0"},
        {"a round beyond 31 bits", "1 A 2147483648 1"},
        {"a standing without its role", "1 A 3"},
        {"a role of 2", "1 A 3 2"},
    };
    for (const auto& [name, line] : table) {
        const checks::Row named(name);
        CHECK(!decode(line).has_value());
    }
    // The longest line that is allowed is read.
    CHECK(decode(tooLong.substr(0, kMaxBytes)).has_value());
}

TEST_CASE(whatCannotBeSentIsNotWritten)
{
    // Only the text of this box is barred, as decode also refuses "1 T 4 ANNA"; its visibility may
    // be sent.
    CHECK(!encode(Text{Control::MaskEdSuchwort, u"ANNA"}).has_value());
    CHECK(!encode(Text{Control::LbWort, std::u16string(1, char16_t(0xD800))}).has_value());
    // The letters alone fill kMaxBytes, so the prefix takes the line four bytes over.
    CHECK(!encode(ShowMessage{std::u16string(kMaxBytes, u'a')}).has_value());
    CHECK(!encode(LineTo{{0, kMaxCoordinate + 1}}).has_value());
    CHECK(!encode(Ellipse{{-kMaxCoordinate - 1, 0, 1, 1}}).has_value());
    // Rounds count from 1, so zero is refused here as in decode.
    CHECK(!encode(HandOver{0}).has_value());
    CHECK(!encode(Standing{-1, true}).has_value());
}
