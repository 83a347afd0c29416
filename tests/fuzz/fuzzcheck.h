#pragma once

// The fuzz targets' one check: a property that does not hold names itself and the input's
// part it was checking, then aborts, which libFuzzer reports as a crash and saves the input of.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzcheck {

[[noreturn]] inline void fail(const char* what, const std::string& detail, const char* file, int line)
{
    std::fprintf(stderr, "\n%s:%d: property failed: %s\n", file, line, what);
    if (!detail.empty())
        std::fprintf(stderr, "  %s\n", detail.c_str());
    std::abort();
}

// Bytes as a message shows them: printable ASCII as it is, anything else as \xNN.
inline std::string show(std::string_view bytes)
{
    std::string out = "\"";
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7F && byte != '\\' && byte != '"') {
            out += byte;
        } else {
            constexpr char kDigits[] = "0123456789ABCDEF";
            out += "\\x";
            out += kDigits[value >> 4];
            out += kDigits[value & 0xF];
        }
    }
    return out + "\"";
}

inline std::string show(std::u16string_view text)
{
    std::string out = "u\"";
    for (const char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F && unit != u'\\' && unit != u'"') {
            out += static_cast<char>(unit);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(unit));
            out += hex;
        }
    }
    return out + "\"";
}

} // namespace fuzzcheck

#define FUZZ_CHECK(condition, detail)                                                         \
    do {                                                                                      \
        if (!(condition))                                                                     \
            ::fuzzcheck::fail(#condition, (detail), __FILE__, __LINE__);                      \
    } while (false)
