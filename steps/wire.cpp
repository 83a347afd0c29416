/*
 * Writes a Message as its one line of text and reads such a line back. encode visits the variant
 * and appends a kind letter and the fields; decode checks the version, picks the case by that
 * letter and takes the fields off the front with Fields. Letters and field order are written out
 * separately in the two functions, so a change to one needs the same change in the other. Refusal
 * is an empty optional, with no reason given.
 */
#include "wire.h"

#include "utf8.h"

#include <charconv>
#include <type_traits>

namespace hangman::wire {
namespace {

// The blank belongs to the version, so a line starting with "12 " does not pass for version 1.
constexpr std::string_view kVersion = "1 ";
constexpr int kControls = 6;

// Asked by both encode and decode, but for texts only: whether that box is shown or hidden may
// still be sent.
bool sendable(Control control)
{
    return control != Control::MaskEdSuchwort;
}

bool inRange(int coordinate)
{
    return coordinate >= -kMaxCoordinate && coordinate <= kMaxCoordinate;
}

// A blank goes before each value, so {3, 1} gives " 3 1" and can follow the kind letter directly.
std::string numbers(std::initializer_list<int> values)
{
    std::string out;
    for (const int value : values)
        out += ' ' + std::to_string(value);
    return out;
}

// Reads the fields of a message after its kind, one blank before each: whole numbers, then the
// rest of the line as a text if the kind has one.
class Fields {
public:
    explicit Fields(std::string_view rest)
        : rest_(rest)
    {
    }

    // Takes one blank and the number, and leaves the next blank for the next field: from " 12 7"
    // it returns 12 and leaves " 7". A failed read may already have taken the blank, so decode
    // must drop the message when any field is missing.
    std::optional<int> number(int least, int most)
    {
        if (rest_.size() < 2 || rest_[0] != ' ')
            return std::nullopt;
        rest_.remove_prefix(1);
        const std::size_t end = rest_.find(' ');
        const std::string_view digits = rest_.substr(0, end);
        // One way to write each number: no plus, no leading zero, no "-0".
        const bool negative = !digits.empty() && digits[0] == '-';
        const std::string_view magnitude = digits.substr(negative ? 1 : 0);
        if (magnitude.empty() || (magnitude.size() > 1 && magnitude[0] == '0') || (negative && magnitude == "0"))
            return std::nullopt;
        int value = 0;
        const auto [next, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars stops without error at the first character that is no digit, so "1x" is
        // refused by the test on next; a number too large for int sets error.
        if (error != std::errc() || next != digits.data() + digits.size() || value < least || value > most)
            return std::nullopt;
        rest_.remove_prefix(digits.size());
        return value;
    }

    std::optional<std::u16string> text()
    {
        // The blank is required even before an empty text: "1 X " is an empty message, "1 X" is
        // refused. Further blanks belong to the text.
        if (rest_.empty() || rest_[0] != ' ')
            return std::nullopt;
        const std::optional<std::u16string> text = utf8::toUtf16Exactly(rest_.substr(1));
        rest_ = {};
        return text;
    }

    bool done() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

template <typename... Values>
bool all(const std::optional<Values>&... values)
{
    return (values.has_value() && ...);
}

} // namespace

std::optional<std::string> encode(const Message& message)
{
    std::string line(kVersion);
    const bool written = std::visit([&line](const auto& part) {
        using Part = std::decay_t<decltype(part)>;
        const auto withText = [&line](char kind, std::string head, std::u16string_view text) {
            const std::optional<std::string> bytes = utf8::fromUtf16(text);
            if (!bytes)
                return false;
            line += kind + head + ' ' + *bytes;
            return true;
        };
        if constexpr (std::is_same_v<Part, Text>) {
            return sendable(part.control) && withText('T', numbers({static_cast<int>(part.control)}), part.text);
        } else if constexpr (std::is_same_v<Part, Shown>) {
            line += 'V' + numbers({static_cast<int>(part.control), part.shown ? 1 : 0});
        } else if constexpr (std::is_same_v<Part, SetBrush>) {
            line += 'B' + numbers({part.brush == Brush::White ? 0 : 1});
        } else if constexpr (std::is_same_v<Part, MoveTo> || std::is_same_v<Part, LineTo>) {
            if (!inRange(part.to.x) || !inRange(part.to.y))
                return false;
            line += (std::is_same_v<Part, MoveTo> ? 'M' : 'L') + numbers({part.to.x, part.to.y});
        } else if constexpr (std::is_same_v<Part, Ellipse>) {
            const Box& box = part.box;
            if (!inRange(box.left) || !inRange(box.top) || !inRange(box.right) || !inRange(box.bottom))
                return false;
            line += 'E' + numbers({box.left, box.top, box.right, box.bottom});
        } else if constexpr (std::is_same_v<Part, Clear>) {
            line += 'C';
        } else if constexpr (std::is_same_v<Part, ShowMessage>) {
            return withText('X', "", part.text);
        } else if constexpr (std::is_same_v<Part, StateChanged>) {
            line += 'S';
        } else if constexpr (std::is_same_v<Part, KeyDown>) {
            line += 'D' + numbers({part.key});
        } else if constexpr (std::is_same_v<Part, KeyUp>) {
            return withText('U', "", part.boxText);
        } else if constexpr (std::is_same_v<Part, Standing>) {
            // Only the lower end needs a test, since kMaxRound is the largest value of a 32-bit
            // int.
            if (part.round < 1)
                return false;
            line += 'A' + numbers({part.round, part.runs ? 1 : 0});
        } else {
            // A kind added to Message without a branch above stops the build here instead of being
            // written as a HandOver.
            static_assert(std::is_same_v<Part, HandOver>);
            if (part.round < 1)
                return false;
            line += 'N' + numbers({part.round});
        }
        return true;
    }, message);
    // The limit counts the bytes of the whole line, version and kind included, so a text outside
    // ASCII reaches it with fewer characters.
    if (!written || line.size() > kMaxBytes)
        return std::nullopt;
    return line;
}

std::optional<Message> decode(std::string_view line)
{
    // The shortest line has three characters, as in "1 C"; this test makes reading the kind at
    // index 2 valid.
    if (line.size() > kMaxBytes || line.size() < kVersion.size() + 1 || line.substr(0, kVersion.size()) != kVersion)
        return std::nullopt;
    const char kind = line[kVersion.size()];
    Fields fields(line.substr(kVersion.size() + 1));
    std::optional<Message> message;
    switch (kind) {
    case 'T': {
        const auto control = fields.number(0, kControls - 1);
        // For the secret-word box the text is not even read, and the missing value makes the check
        // below fail.
        const auto text = control && sendable(static_cast<Control>(*control)) ? fields.text() : std::nullopt;
        if (all(control, text))
            message = Text{static_cast<Control>(*control), *text};
        break;
    }
    case 'V': {
        const auto control = fields.number(0, kControls - 1);
        const auto shown = fields.number(0, 1);
        if (all(control, shown))
            message = Shown{static_cast<Control>(*control), *shown == 1};
        break;
    }
    case 'B':
        if (const auto brush = fields.number(0, 1))
            message = SetBrush{*brush == 0 ? Brush::White : Brush::ButtonFace};
        break;
    case 'M':
    case 'L': {
        // Read into variables one after the other because each read moves fields on; as arguments
        // of a single call their order would be unspecified.
        const auto x = fields.number(-kMaxCoordinate, kMaxCoordinate);
        const auto y = fields.number(-kMaxCoordinate, kMaxCoordinate);
        if (all(x, y))
            message = kind == 'M' ? Message(MoveTo{{*x, *y}}) : Message(LineTo{{*x, *y}});
        break;
    }
    case 'E': {
        const auto left = fields.number(-kMaxCoordinate, kMaxCoordinate);
        const auto top = fields.number(-kMaxCoordinate, kMaxCoordinate);
        const auto right = fields.number(-kMaxCoordinate, kMaxCoordinate);
        const auto bottom = fields.number(-kMaxCoordinate, kMaxCoordinate);
        if (all(left, top, right, bottom))
            message = Ellipse{{*left, *top, *right, *bottom}};
        break;
    }
    case 'C':
        message = Clear{};
        break;
    case 'X':
        if (const auto text = fields.text())
            message = ShowMessage{*text};
        break;
    case 'S':
        message = StateChanged{};
        break;
    case 'D':
        if (const auto key = fields.number(0, 0xFFFF))
            message = KeyDown{static_cast<std::uint16_t>(*key)};
        break;
    case 'U':
        if (const auto text = fields.text())
            message = KeyUp{*text};
        break;
    case 'A': {
        const auto round = fields.number(1, kMaxRound);
        const auto runs = fields.number(0, 1);
        if (all(round, runs))
            message = Standing{*round, *runs == 1};
        break;
    }
    case 'N':
        if (const auto round = fields.number(1, kMaxRound))
            message = HandOver{*round};
        break;
    default:
        break;
    }
    // Catches an unknown kind, a field refused above and anything left over: "1 C x" has set a
    // Clear, but " x" remains, so the line is refused.
    if (!message || !fields.done())
        return std::nullopt;
    return message;
}

} // namespace hangman::wire
