/*
 * Gathers the test cases and turns a failed check into one exception whose message holds the
 * values, the rows in force and the place of the check. Registrations append to one list during
 * static initialisation, and a runner walks it later. While a case runs, Row objects push and pop
 * names on a second list. A failure reads that list before it throws, because unwinding the stack
 * destroys the rows and empties it.
 */
#include "check.h"

#include <cstdio>

namespace checks {
namespace {

std::vector<std::string>& rows()
{
    static std::vector<std::string> names;
    return names;
}

std::string hex(unsigned value, int digits)
{
    // Filled from the last digit backwards, so a short value keeps its leading zeros: hex(0xA, 2)
    // gives 0A.
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
    return out;
}

std::string escaped(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x20 && value < 0x7F && byte != '\\' && byte != '"')
        return std::string(1, byte);
    return std::string("\\x").append(hex(value, 2));
}

} // namespace

std::vector<Case>& registry()
{
    // Built at the first call, so a registration in any source file can append whichever file is
    // initialised first.
    static std::vector<Case> cases;
    return cases;
}

Registration::Registration(const char* name, void (*run)())
{
    registry().push_back({name, run});
}

Row::Row(std::string name)
{
    rows().push_back(std::move(name));
}

Row::~Row()
{
    // Takes off the last name, which is this row's own as long as rows are scoped objects that end
    // in reverse order.
    rows().pop_back();
}

void fail(std::string_view what, const std::string& detail, Where where)
{
    std::string message(what);
    if (!detail.empty())
        message += ": " + detail;
    for (const std::string& row : rows())
        message.append(" [").append(row).append("]");
    message.append(" (").append(where.file).append(":").append(std::to_string(where.line)).append(")");
    throw Failure{message};
}

std::string show(std::string_view bytes)
{
    std::string out = "\"";
    for (const char byte : bytes)
        out += escaped(byte);
    return out + "\"";
}

std::string show(const std::string& bytes) { return show(std::string_view(bytes)); }
std::string show(const char* bytes) { return show(std::string_view(bytes)); }

std::string show(const std::u16string& text)
{
    std::string out = "u\"";
    for (const char16_t unit : text)
        out += unit >= 0x20 && unit < 0x7F && unit != u'\\' && unit != u'"' ? std::string(1, static_cast<char>(unit))
                                                                             : std::string("\\u").append(hex(unit, 4));
    return out + "\"";
}

std::string show(char byte) { return std::string("'").append(escaped(byte)).append("'"); }
std::string show(char32_t character) { return std::string("U+").append(hex(static_cast<unsigned>(character), 4)); }
std::string show(bool value) { return value ? "true" : "false"; }
std::string show(int value) { return std::to_string(value); }
std::string show(long value) { return std::to_string(value); }
std::string show(long long value) { return std::to_string(value); }
std::string show(unsigned value) { return std::to_string(value); }
std::string show(unsigned long value) { return std::to_string(value); }
std::string show(unsigned long long value) { return std::to_string(value); }

std::string show(const std::vector<std::string>& lines)
{
    std::string out = "{";
    for (std::size_t i = 0; i < lines.size(); ++i)
        out.append(i ? ", " : "").append(show(lines[i]));
    return out + "}";
}

} // namespace checks
