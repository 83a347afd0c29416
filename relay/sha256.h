#pragma once

// SHA-256 (FIPS 180-4), for the files' tags and for keeping a seat's secret only as its digest.
// A few dozen lines of our own keep the relay on the header-only libraries of Boost, and the fuzz
// build, which has no Boost at all, compiles the same file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace relay {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    void add(std::string_view bytes);
    // The digest of everything added; the object is spent afterwards.
    Digest finish();

private:
    void block(const std::uint8_t* data);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t totalBytes_ = 0;
};

Sha256::Digest sha256(std::string_view bytes);
// The digest in lowercase hex, 64 characters.
std::string sha256Hex(std::string_view bytes);

} // namespace relay
