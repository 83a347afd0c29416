// Writes the program's icon (desktop/iconpicture.h) as a PNG file of the given size, for the
// browser edition's manifest and a phone's home screen. Built with the build machine's own
// compiler and run while the site is being built; it needs no image library.
//
// Usage: iconpng SIZE rounded|full OUTPUT.png

#include "iconpicture.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void putBigEndian(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

std::uint32_t crc32(const Bytes& data, std::size_t from)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < data.size(); ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const Bytes& data)
{
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// Deflate's bit stream: values from their lowest bit up, Huffman codes from their highest.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}

    void bits(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bit((value >> i) & 1);
    }
    void code(std::uint32_t value, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            bit((value >> i) & 1);
    }
    void flush()
    {
        if (used_ > 0)
            out_.push_back(current_);
        current_ = 0;
        used_ = 0;
    }

private:
    void bit(std::uint32_t value)
    {
        current_ = std::uint8_t(current_ | value << used_);
        if (++used_ == 8)
            flush();
    }

    Bytes& out_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

// Deflate's fixed code for a literal byte, the end of the block (256) or a length (257 on).
void fixedCode(BitWriter& writer, int symbol)
{
    if (symbol < 144)
        writer.code(0x30 + symbol, 8);
    else if (symbol < 256)
        writer.code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        writer.code(symbol - 256, 7);
    else
        writer.code(0xC0 + symbol - 280, 8);
}

// A run of `length` (3 to 258) copies of the byte before it: a length and the distance 1.
void repeatLast(BitWriter& writer, int length)
{
    static constexpr std::array<int, 29> kBase = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr std::array<int, 29> kExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    std::size_t index = kBase.size() - 1;
    while (kBase[index] > length)
        --index;
    fixedCode(writer, 257 + int(index));
    writer.bits(std::uint32_t(length - kBase[index]), kExtra[index]);
    writer.code(0, 5); // distance code 0: one byte back
}

// The data in one block of deflate's fixed codes, runs of one byte as copies: an icon is
// mostly even areas, which the rows' filter turns into runs of zeros.
Bytes zlibStream(const Bytes& data)
{
    Bytes out = {0x78, 0x01};
    BitWriter writer(out);
    writer.bits(1, 1); // the last block
    writer.bits(1, 2); // of fixed codes
    for (std::size_t i = 0; i < data.size();) {
        std::size_t run = 0;
        while (i > 0 && i + run < data.size() && run < 258 && data[i + run] == data[i - 1])
            ++run;
        if (run >= 3) {
            repeatLast(writer, int(run));
            i += run;
        } else {
            fixedCode(writer, data[i++]);
        }
    }
    fixedCode(writer, 256);
    writer.flush();
    putBigEndian(out, adler32(data));
    return out;
}

void chunk(Bytes& png, std::string_view type, const Bytes& data)
{
    putBigEndian(png, std::uint32_t(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type.begin(), type.end());
    png.insert(png.end(), data.begin(), data.end());
    putBigEndian(png, crc32(png, start));
}

Bytes pngFile(int size, hangman::icon::Shape shape)
{
    const Bytes rgba = hangman::icon::draw(size, shape);
    // Each row filtered by its left neighbour ("Sub"): an even area becomes zeros.
    Bytes rows;
    const std::size_t stride = std::size_t(4 * size);
    for (std::size_t top = 0; top < rgba.size(); top += stride) {
        rows.push_back(1);
        for (std::size_t x = 0; x < stride; ++x)
            rows.push_back(std::uint8_t(rgba[top + x] - (x >= 4 ? rgba[top + x - 4] : 0)));
    }
    Bytes header;
    putBigEndian(header, std::uint32_t(size));
    putBigEndian(header, std::uint32_t(size));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits a channel, RGBA, not interlaced
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlibStream(rows));
    chunk(png, "IEND", {});
    return png;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string shape = argc == 4 ? argv[2] : "";
    const int size = argc == 4 ? std::atoi(argv[1]) : 0;
    if (size < 1 || size > 4096 || (shape != "rounded" && shape != "full")) {
        std::cerr << "usage: iconpng SIZE rounded|full OUTPUT.png\n";
        return EXIT_FAILURE;
    }
    const Bytes png = pngFile(size, shape == "full" ? hangman::icon::Shape::Full : hangman::icon::Shape::Rounded);
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    out.close();
    if (!out) {
        std::cerr << "iconpng: cannot write " << argv[3] << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
