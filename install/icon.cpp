// Draws the program's icon, a round orange Pimbly on a green hill under a
// night sky, as a scalable SVG and a 256 x 256 PNG from one list of shapes,
// so the two can never disagree.
//
// pimbly_icon out.svg out.png
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int SIZE = 256;
constexpr int SAMPLES = 4;  // per pixel edge: 16 samples a pixel smooth the outlines

// A rounded rectangle (a circle when it is a square with radius half its side).
struct Shape {
    float x, y, w, h, radius;
    uint32_t colour;  // 0xRRGGBB
};

// The first shape is the tile; everything after it is clipped to it.
const Shape SHAPES[] = {
    {8, 8, 240, 240, 48, 0x1C2A5A},       // night sky
    {40, 44, 8, 8, 4, 0xFFF2B0},          // stars
    {196, 34, 10, 10, 5, 0xFFF2B0},
    {214, 92, 6, 6, 3, 0xFFF2B0},
    {62, 92, 6, 6, 3, 0xFFF2B0},
    {-72, 180, 400, 300, 150, 0x3C9A48},  // hill
    {72, 190, 40, 26, 13, 0xB8461A},      // feet
    {144, 190, 40, 26, 13, 0xB8461A},
    {64, 72, 128, 128, 64, 0xF08A24},     // body
    {88, 104, 36, 36, 18, 0xFFFFFF},      // eyes
    {132, 104, 36, 36, 18, 0xFFFFFF},
    {102, 116, 16, 16, 8, 0x1A1A1A},
    {146, 116, 16, 16, 8, 0x1A1A1A},
    {108, 160, 40, 12, 6, 0x7A2A10},      // mouth
};

bool inside(const Shape& s, float px, float py)
{
    // Distance from the rectangle shrunk by the radius, compared with the radius.
    float dx = std::fmax(std::fabs(px - (s.x + s.w / 2)) - (s.w / 2 - s.radius), 0.0f);
    float dy = std::fmax(std::fabs(py - (s.y + s.h / 2)) - (s.h / 2 - s.radius), 0.0f);
    return dx * dx + dy * dy <= s.radius * s.radius;
}

float coverage(const Shape& s, int x, int y)
{
    int hits = 0;
    for (int j = 0; j < SAMPLES; ++j)
        for (int i = 0; i < SAMPLES; ++i)
            hits += inside(s, x + (i + 0.5f) / SAMPLES, y + (j + 0.5f) / SAMPLES);
    return float(hits) / (SAMPLES * SAMPLES);
}

// Straight RGBA, row by row.
std::vector<uint8_t> rasterise()
{
    std::vector<uint8_t> rgba(size_t(SIZE) * SIZE * 4, 0);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const float tile = coverage(SHAPES[0], x, y);
            float rgb[3] = {0, 0, 0};
            for (const Shape& s : SHAPES) {
                float a = &s == &SHAPES[0] ? 1.0f : coverage(s, x, y);
                for (int c = 0; c < 3; ++c)
                    rgb[c] += a * (float((s.colour >> (16 - 8 * c)) & 0xFF) - rgb[c]);
            }
            uint8_t* p = &rgba[(size_t(y) * SIZE + x) * 4];
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::lround(rgb[c]));
            p[3] = uint8_t(std::lround(tile * 255));
        }
    }
    return rgba;
}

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
    auto rect = [](const Shape& s) {
        char text[160];
        snprintf(text, sizeof text, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"#%06X\"/>",
                 s.x, s.y, s.w, s.h, s.radius, unsigned(s.colour));
        return std::string(text);
    };
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    svg += "<clipPath id=\"tile\">" + rect(SHAPES[0]) + "</clipPath>\n";
    svg += rect(SHAPES[0]) + "\n<g clip-path=\"url(#tile)\">\n";
    for (size_t i = 1; i < std::size(SHAPES); ++i)
        svg += rect(SHAPES[i]) + "\n";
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
    const std::vector<uint8_t> png = png_file(rasterise());
    if (!write(argv[1], svg.data(), svg.size()) || !write(argv[2], png.data(), png.size())) {
        perror("pimbly_icon");
        return 1;
    }
    return 0;
}
