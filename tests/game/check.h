#pragma once

// The game rules' test cases are plain C++, so that the very same cases run under QtTest on
// Linux and as Windows programs under Wine (the rules are checked on both compilers). A case
// is a function registered by name; a failed check throws and ends its case, with the values
// compared and the row of a table it was checking.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace checks {

// Where a check stands: its file and line, filled in where the check is called (as
// std::source_location does, which the browser edition's libc++ lacks).
struct Where {
    const char* file = "";
    unsigned line = 0;
    static constexpr Where here(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
    {
        return {file, line};
    }
};

struct Failure {
    std::string message;
};

struct Case {
    const char* name;
    void (*run)();
};

std::vector<Case>& registry();

struct Registration {
    Registration(const char* name, void (*run)());
};

// Names the table row being checked for the messages of the checks inside its scope.
class Row {
public:
    explicit Row(std::string name);
    ~Row();
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;
};

[[noreturn]] void fail(std::string_view what, const std::string& detail, Where where);

// Values as a failure message shows them: bytes beyond ASCII in hex, so that code-page text
// reads the same on every console.
std::string show(const std::string& bytes);
std::string show(std::string_view bytes);
std::string show(const char* bytes);
std::string show(const std::u16string& text);
std::string show(char byte);
std::string show(char32_t character);
std::string show(bool value);
std::string show(int value);
std::string show(long value);
std::string show(long long value);
std::string show(unsigned value);
std::string show(unsigned long value);
std::string show(unsigned long long value);
std::string show(const std::vector<std::string>& lines);

template <typename T>
std::string show(const std::optional<T>& value)
{
    return value ? show(*value) : std::string("nothing");
}

inline void verify(bool condition, std::string_view what, Where where = Where::here())
{
    if (!condition)
        fail(what, {}, where);
}

template <typename Actual, typename Expected>
void equal(const Actual& actual, const Expected& expected, std::string_view what,
           Where where = Where::here())
{
    if (!(actual == expected))
        fail(what, "actual " + show(actual) + ", expected " + show(expected), where);
}

} // namespace checks

#define TEST_CASE(name)                                                                       \
    static void name();                                                                       \
    static const ::checks::Registration name##Registration(#name, &name);                     \
    static void name()

#define CHECK(condition) ::checks::verify(static_cast<bool>(condition), #condition)
#define CHECK_EQUAL(actual, expected) ::checks::equal((actual), (expected), #actual " == " #expected)
