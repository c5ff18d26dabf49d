// Writes the program's icon as the scalable SVG and the 256 x 256 PNG an
// installed copy carries, both from the icon's one list of shapes.
//
// pimbly_icon out.svg out.png
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "present/program_icon.h"

namespace {

constexpr int SIZE = ICON_DESIGN_SIZE; // the PNG is drawn at the design's own size

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    put32(png, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(body.data(), body.size()));
}

// A PNG whose image data is zlib's stored (uncompressed) blocks: no
// compressor needed, and every reader takes it.
std::vector<uint8_t> png_file(const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < SIZE; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rgba.begin() + size_t(y) * SIZE * 4, rgba.begin() + size_t(y + 1) * SIZE * 4);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size();) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, b << 16 | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, SIZE);
    put32(header, SIZE);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

std::string svg_file()
{
    auto rect = [](const IconShape& s) {
        char text[160];
        snprintf(text, sizeof text, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"#%06X\"/>",
                 s.x, s.y, s.w, s.h, s.radius, unsigned(s.colour));
        return std::string(text);
    };
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    svg += "<clipPath id=\"tile\">" + rect(ICON_SHAPES[0]) + "</clipPath>\n";
    svg += rect(ICON_SHAPES[0]) + "\n<g clip-path=\"url(#tile)\">\n";
    for (size_t i = 1; i < ICON_SHAPE_COUNT; ++i)
        svg += rect(ICON_SHAPES[i]) + "\n";
    return svg + "</g>\n</svg>\n";
}

bool write(const char* path, const void* data, size_t size)
{
    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fputs("usage: pimbly_icon out.svg out.png\n", stderr);
        return 1;
    }
    const std::string svg = svg_file();
    const std::vector<uint8_t> png = png_file(draw_program_icon(SIZE));
    if (!write(argv[1], svg.data(), svg.size()) || !write(argv[2], png.data(), png.size())) {
        perror("pimbly_icon");
        return 1;
    }
    return 0;
}
