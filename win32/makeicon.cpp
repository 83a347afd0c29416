// Writes the Windows edition's icon file: the program's icon (desktop/iconpicture.h) at the
// sizes Windows shows a program's icon in. Built with the build machine's own compiler and run
// while the Windows program is being built.

#include "iconpicture.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64};

// The icon's pixels in BGRA rows from the bottom up, as an icon's bitmap holds them.
std::vector<std::uint8_t> bitmapRows(int size)
{
    const std::vector<std::uint8_t> rgba = hangman::icon::draw(size, hangman::icon::Shape::Rounded);
    std::vector<std::uint8_t> pixels;
    pixels.reserve(rgba.size());
    for (int row = size - 1; row >= 0; --row)
        for (int column = 0; column < size; ++column) {
            const std::uint8_t* pixel = &rgba[std::size_t(4 * (row * size + column))];
            pixels.insert(pixels.end(), {pixel[2], pixel[1], pixel[0], pixel[3]});
        }
    return pixels;
}

void put16(std::string& out, unsigned value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void put32(std::string& out, unsigned value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// One image of the icon file: a bitmap header, the colour rows and the transparency mask.
std::string image(int size)
{
    const std::vector<std::uint8_t> pixels = bitmapRows(size);
    const int maskRow = (size + 31) / 32 * 4;
    std::string out;
    put32(out, 40);
    put32(out, unsigned(size));
    put32(out, unsigned(2 * size)); // the colour rows and the mask rows
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, unsigned(pixels.size() + std::size_t(maskRow * size)));
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    out.append(pixels.begin(), pixels.end());
    for (int row = 0; row < size; ++row) {
        std::string bits(std::size_t(maskRow), '\0');
        for (int column = 0; column < size; ++column)
            if (pixels[std::size_t(4 * (row * size + column) + 3)] == 0)
                bits[std::size_t(column / 8)] = char(bits[std::size_t(column / 8)] | (0x80 >> (column % 8)));
        out += bits;
    }
    return out;
}

std::string iconFile()
{
    constexpr unsigned count = sizeof(kSizes) / sizeof(kSizes[0]);
    std::string header, images;
    put16(header, 0);
    put16(header, 1); // an icon, not a cursor
    put16(header, count);
    unsigned offset = 6 + 16 * count;
    for (const int size : kSizes) {
        const std::string one = image(size);
        header += char(size);
        header += char(size);
        header += '\0'; // no palette
        header += '\0';
        put16(header, 1);
        put16(header, 32);
        put32(header, unsigned(one.size()));
        put32(header, offset);
        offset += unsigned(one.size());
        images += one;
    }
    return header + images;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: makeicon OUTPUT.ico\n";
        return EXIT_FAILURE;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << iconFile();
    out.close();
    if (!out) {
        std::cerr << "makeicon: cannot write " << argv[1] << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
