#include "codepagetext.h"

#include "codepage.h"

namespace {

// On Windows wchar_t is a UTF-16 unit.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

} // namespace

std::optional<std::string> toCodePage(std::wstring_view text)
{
    return hangman::codepage::encode(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

std::wstring fromCodePage(std::string_view bytes)
{
    const std::u16string text = hangman::codepage::decode(bytes);
    return {text.begin(), text.end()};
}

bool isTypeable(wchar_t character)
{
    const auto unit = static_cast<char32_t>(character);
    const bool control = unit < U' ' || unit == U'\x7F';
    return !control && hangman::codepage::canEncode(unit);
}
