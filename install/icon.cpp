// Writes the program's icon as the scalable SVG and the 256 x 256 PNG an
// installed copy carries, both from the icon's one list of shapes.
//
// pimbly_icon out.svg out.png
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "present/png_file.h"
#include "present/program_icon.h"

namespace {

constexpr int SIZE = ICON_DESIGN_SIZE; // the PNG is drawn at the design's own size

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
    const std::vector<uint8_t> rgba = draw_program_icon(SIZE);
    std::vector<uint32_t> pixels(size_t(SIZE) * SIZE);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(rgba[4 * i + 3]) << 24 | uint32_t(rgba[4 * i]) << 16 | uint32_t(rgba[4 * i + 1]) << 8 |
                    rgba[4 * i + 2];
    if (!write(argv[1], svg.data(), svg.size()) || !write_png_with_alpha(argv[2], pixels.data(), SIZE, SIZE)) {
        perror("pimbly_icon");
        return 1;
    }
    return 0;
}
