// Draws the demo cartridge's CHR ROM (128 KiB) and writes it to the file named
// on the command line. Every picture is made here: pixel art given as rows of
// characters ('.' = 0, '1'..'3' = colour values) and a few patterns computed
// from coordinates.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int CHR_SIZE = 128 * 1024;
std::vector<uint8_t> chr(CHR_SIZE, 0);

// 1 KiB bank numbers, as the cartridge code maps them.
constexpr int BANK_LEVEL_BG = 0x00;   // R0 = 0: level and room tiles 00-7F
constexpr int BANK_WORLD_BG = 0x02;   // R0 = 2: world-map tiles 00-7F
constexpr int BANK_COMMON_BG = 0x04;  // R1 = 4: tiles 80-FF, digits and status icons
constexpr int BANK_SPRITES = 0x08;    // R2..R5 = 8..11: sprite tiles 00-FF
constexpr int BANK_TITLE_BG = 0x24;   // R0 = 0x24: title logo 00-3F, letters 40-7F
constexpr int BANK_SLIDER = 0x0C;     // R5 = 12 on the slider level: sprite tiles C0-FF

int tile_offset(int bank, int tile) { return bank * 1024 + tile * 16; }

void set_pixel(int offset, int x, int y, int v) {
    if (x < 0 || x > 7 || y < 0 || y > 7) return;
    uint8_t bit = uint8_t(0x80 >> x);
    chr[offset + y] = uint8_t((chr[offset + y] & ~bit) | ((v & 1) ? bit : 0));
    chr[offset + y + 8] = uint8_t((chr[offset + y + 8] & ~bit) | ((v & 2) ? bit : 0));
}

// Pixel art of w x h pixels (multiples of 8) into tiles laid out row by row,
// `w / 8` tiles per row, starting at `first` in `bank`.
void put_art(int bank, int first, int w, int h, const char* const* rows) {
    for (int y = 0; y < h; y++)
        if (std::strlen(rows[y]) != size_t(w)) {
            std::fprintf(stderr, "chrgen: art row %d of tile %02X is not %d wide\n", y, first, w);
            std::exit(1);
        }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            char c = rows[y][x];
            int v = (c >= '1' && c <= '3') ? c - '0' : 0;
            int tile = first + (y / 8) * (w / 8) + x / 8;
            set_pixel(tile_offset(bank, tile), x % 8, y % 8, v);
        }
}

// Draws `metatiles` 16 x 16 metatiles side by side, four tiles each from
// `first` on (top-left, top-right, bottom-left, bottom-right), taking each
// pixel's value from `value(wx, wy)` at its position in the whole picture.
template <typename Value> void draw_metatiles(int bank, int first, int metatiles, Value value) {
    for (int t = 0; t < metatiles * 4; t++) {
        int off = tile_offset(bank, first + t);
        int mt = t / 4, q = t % 4;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                set_pixel(off, x, y, value(mt * 16 + (q % 2) * 8 + x, (q / 2) * 8 + y));
    }
}

uint32_t hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    return h ^ (h >> 16);
}

// ---- The font: 5 x 7 glyphs -------------------------------------------------

struct Glyph {
    char ch;
    const char* rows[7];
};

const Glyph FONT[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'b', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "####."}},
    {'c', {".....", ".....", ".###.", "#....", "#....", "#...#", ".###."}},
    {'d', {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'f', {"..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#..."}},
    {'g', {".....", ".####", "#...#", "#...#", ".####", "....#", ".###."}},
    {'h', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'j', {"...#.", ".....", "..##.", "...#.", "...#.", "#..#.", ".##.."}},
    {'k', {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#...#"}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'p', {".....", ".....", "####.", "#...#", "####.", "#....", "#...."}},
    {'q', {".....", ".....", ".####", "#...#", ".####", "....#", "....#"}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####."}},
    {'t', {".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."}},
    {'u', {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'w', {".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."}},
    {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {'y', {".....", ".....", "#...#", "#...#", ".####", "....#", ".###."}},
    {'z', {".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
};

const Glyph* find_glyph(char ch) {
    for (const Glyph& g : FONT)
        if (g.ch == ch) return &g;
    return nullptr;
}

bool glyph_on(const Glyph& g, int x, int y) {
    return x >= 0 && x < 5 && y >= 0 && y < 7 && g.rows[y][x] == '#';
}

// Letters: strokes in value 3, a shadow down-right in value 1, a light edge
// up-left in value 2. The glyph sits in columns 1..5, rows 0..6.
void draw_letter(int offset, const Glyph& g) {
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            int gx = x - 1, gy = y;
            int v = 0;
            if (glyph_on(g, gx, gy)) v = 3;
            else if (glyph_on(g, gx - 1, gy - 1)) v = 1;
            set_pixel(offset, x, y, v);
        }
}

// Digits: strokes in value 2 with a dark outline in value 3. The glyph sits in
// columns 1..5, rows 1..7; the outline row above it is row 0.
void draw_digit(int offset, const Glyph& g) {
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            int gx = x - 1, gy = y - 1;
            int v = 0;
            if (glyph_on(g, gx, gy)) {
                v = 2;
            } else {
                for (int dy = -1; dy <= 1 && !v; dy++)
                    for (int dx = -1; dx <= 1; dx++)
                        if (glyph_on(g, gx + dx, gy + dy)) v = 3;
            }
            set_pixel(offset, x, y, v);
        }
}

// The game font at its CHR offsets.
void draw_font() {
    for (char c = 'a'; c <= 'z'; c++) draw_letter(0x9000 + (c - 0x1F) * 16, *find_glyph(c));
    for (char c = 'A'; c <= 'Y'; c++) draw_letter(0x9000 + (c + 0x1B) * 16, *find_glyph(c));
    draw_letter(0x9770, *find_glyph('!'));
    draw_letter(0x9400, *find_glyph('\''));
    draw_letter(0x9760, *find_glyph(','));
    draw_letter(0x97C0, *find_glyph('-'));
    draw_letter(0x9750, *find_glyph('.'));
    for (char c = '0'; c <= '5'; c++) draw_digit(0x1000 + (c - 6) * 16, *find_glyph(c));
    for (char c = '6'; c <= '9'; c++) draw_digit(0x1000 + (c + 6) * 16, *find_glyph(c));
}

// Title logo: each letter of "PIMBLY" drawn twice as large in a 2 x 2 tile
// block (tiles 1 + 4 k .. 4 + 4 k: top-left, top-right, bottom-left,
// bottom-right), strokes 3, shadow 1, a highlight 2 on the stroke's top rows.
void draw_logo() {
    const char* word = "PIMBLY";
    for (int k = 0; word[k]; k++) {
        const Glyph& g = *find_glyph(word[k]);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                int gx = (x - 3) / 2, gy = (y - 1) / 2;
                bool in = x >= 3 && y >= 1 && glyph_on(g, gx, gy);
                bool shadow = !in && x >= 5 && y >= 3 && glyph_on(g, (x - 5) / 2, (y - 3) / 2);
                int v = in ? ((y - 1) % 2 == 0 && !glyph_on(g, gx, gy - 1) ? 2 : 3) : (shadow ? 1 : 0);
                int tile = 1 + 4 * k + (y / 8) * 2 + x / 8;
                set_pixel(tile_offset(BANK_TITLE_BG, tile), x % 8, y % 8, v);
            }
    }
    // Tile 0x20: a solid stripe for the title frame; 0x21: a star.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) set_pixel(tile_offset(BANK_TITLE_BG, 0x20), x, y, y == 0 || y == 7 ? 1 : 2);
    const char* star[8] = {"...2....", "...2....", ".22322..", "...2....", "...2....", "........", "........", "........"};
    put_art(BANK_TITLE_BG, 0x21, 8, 8, star);
}

// ---- Level tiles ------------------------------------------------------------

void level_tiles() {
    const int b = BANK_LEVEL_BG;
    // 01-04: grass over dirt (metatile 1), 05-06: dirt (metatile 2).
    for (int t = 0; t < 6; t++) {
        int off = tile_offset(b, 1 + t);
        bool top = t < 2;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                int wx = (t % 2) * 8 + x, wy = (t >= 2 && t < 4 ? 8 : 0) + y;
                int v;
                if (top) {
                    int edge = 4 + ((wx * 5 + 3) % 7 == 0 ? 1 : 0) + (wx % 4 == 1 ? -1 : 0);
                    if (wy < 1 && wx % 3 == 0) v = 1;
                    else if (wy < 1) v = 0;
                    else if (wy < edge) v = 1;
                    else if (wy == edge) v = 3;
                    else v = (hash(wx, wy) % 11 == 0) ? 3 : 2;
                } else {
                    v = (hash(wx + 32, wy + t * 8) % 9 == 0) ? 3 : 2;
                }
                set_pixel(off, x, y, v);
            }
    }
    // 07-0A: bricks (metatile 3). Mortar in value 3, brick 2, highlight 1.
    for (int t = 0; t < 4; t++) {
        int off = tile_offset(b, 7 + t);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                int wx = (t % 2) * 8 + x, wy = (t / 2) * 8 + y;
                int row = wy / 4, shift = (row % 2) * 4;
                int v = (wy % 4 == 3 || (wx + shift) % 8 == 7) ? 3 : ((wy % 4 == 0) ? 1 : 2);
                set_pixel(off, x, y, v);
            }
    }
    // 0B-0E: stone block (metatile 4), bevelled; 20-23: gold block (metatile 9), same shape.
    for (int base : {0x0B, 0x20})
        draw_metatiles(b, base, 1, [](int wx, int wy) {
            if (wx == 15 || wy == 15) return 3;
            if (wx == 0 || wy == 0) return 1;
            if ((wx == 4 || wx == 11) && (wy == 4 || wy == 11)) return 3;
            return 2;
        });
    // 10-17: cloud, two metatiles wide (32 x 16): white 2, shade 1, outline 3.
    draw_metatiles(b, 0x10, 2, [](int px, int py) {
        float wx = float(px) + 0.5f, wy = float(py) + 0.5f;
        auto inside = [](float x, float y) {
            float a = (x - 10) * (x - 10) / 64 + (y - 10) * (y - 10) / 30;
            float c = (x - 17) * (x - 17) / 70 + (y - 7) * (y - 7) / 40;
            float d = (x - 24) * (x - 24) / 50 + (y - 10) * (y - 10) / 30;
            return a < 1 || c < 1 || d < 1;
        };
        if (!inside(wx, wy))
            return 0;
        bool edge = !inside(wx - 1, wy) || !inside(wx + 1, wy) || !inside(wx, wy - 1) || !inside(wx, wy + 1);
        return edge ? 3 : (wy > 11 ? 1 : 2);
    });
    // 18-1F: bush, two metatiles wide, in the green palette (1 light, 2 mid, 3 dark).
    draw_metatiles(b, 0x18, 2, [](int px, int py) {
        float wx = float(px) + 0.5f, wy = float(py) + 0.5f;
        auto inside = [](float x, float y) {
            float a = (x - 9) * (x - 9) / 49 + (y - 12) * (y - 12) / 36;
            float c = (x - 16) * (x - 16) / 64 + (y - 9) * (y - 9) / 49;
            float d = (x - 23) * (x - 23) / 49 + (y - 12) * (y - 12) / 36;
            return (a < 1 || c < 1 || d < 1) && y < 16;
        };
        if (!inside(wx, wy))
            return 0;
        bool edge = !inside(wx, wy - 1) || !inside(wx - 1, wy) || !inside(wx + 1, wy);
        return edge ? 3 : ((hash(uint32_t(wx), uint32_t(wy)) % 5 == 0) ? 1 : 2);
    });
    // 24-27: lava (metatile 10): waves of 3 over 2 with bright 1 bubbles.
    for (int t = 0; t < 4; t++) {
        int off = tile_offset(b, 0x24 + t);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                int wx = (t % 2) * 8 + x, wy = (t / 2) * 8 + y;
                int crest = 2 + ((wx / 2) % 4 == 0 ? 1 : 0);
                int v = wy < crest ? 0 : (wy == crest ? 1 : ((hash(wx, wy + 5) % 13 == 0) ? 1 : 2));
                if (wy > 9 && (wx + wy) % 6 == 0) v = 3;
                set_pixel(off, x, y, v);
            }
    }
    // 28-29: a thin platform (metatile 12), top half only.
    for (int t = 0; t < 2; t++) {
        int off = tile_offset(b, 0x28 + t);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                int wx = t * 8 + x;
                int v = y == 0 ? 1 : (y < 5 ? ((wx % 8 == 7) ? 3 : 2) : (y == 5 ? 3 : 0));
                set_pixel(off, x, y, v);
            }
    }
    // 2A-2D: hill (metatile 13): a rounded green mound, 2 with 3 dots.
    for (int t = 0; t < 4; t++) {
        int off = tile_offset(b, 0x2A + t);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                float wx = float((t % 2) * 8 + x) + 0.5f - 8, wy = float((t / 2) * 8 + y) + 0.5f;
                float r = wx * wx / 56 + (wy - 17) * (wy - 17) / 200;
                int v = r < 1 ? ((r > 0.8f) ? 3 : (((int(wx + 8) + int(wy)) % 7 == 0 && wy > 6) ? 3 : 2)) : 0;
                set_pixel(off, x, y, v);
            }
    }
    // 2E: hill body (all 2 with dots), used by metatile 14.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) set_pixel(tile_offset(b, 0x2E), x, y, ((x + 2 * y) % 7 == 0) ? 3 : 2);
    // 30-33: door (metatile 15), dark opening framed in brick colours.
    for (int t = 0; t < 4; t++) {
        int off = tile_offset(b, 0x30 + t);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                int wx = (t % 2) * 8 + x, wy = (t / 2) * 8 + y;
                float dx = float(wx) - 7.5f;
                bool arch = wy >= 6 || dx * dx + float(wy - 6) * float(wy - 6) < 30;
                bool inner = (wx >= 3 && wx <= 12) && (wy >= 6 || dx * dx + float(wy - 6) * float(wy - 6) < 18);
                int v = inner ? 3 : (arch ? 1 : 2);
                set_pixel(off, x, y, v);
            }
    }
}

// ---- Arena cloud bank -------------------------------------------------------

// 60-63: the top of a cloud bank (one metatile): sky 0 above a gently bumping
// edge that repeats every 16 pixels, outline 3, white 2 below with a shade 1
// line under the outline. 64: the bank's body, plain white 2, as the side
// bands continue it; metatile 16 uses it in all four places.
void cloud_bank_tiles() {
    const int b = BANK_LEVEL_BG;
    draw_metatiles(b, 0x60, 1, [](int wx, int wy) {
        const int edge = 7 + (wx < 4 ? 0 : wx < 8 ? -1 : wx < 12 ? 0 : 1);
        if (wy < edge) return 0;
        if (wy == edge) return 3;
        return wy == edge + 1 && wx % 3 ? 1 : 2;
    });
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) set_pixel(tile_offset(b, 0x64), x, y, 2);
}

// ---- Edge rooms --------------------------------------------------------------

// 34-3B: bricks 32 wide and 8 high, each course offset by half a brick, as two
// metatiles side by side: mortar 3, brick 2, light top and left edges 1.
// 3C-47: the left half of a tree 32 wide, three metatiles down: crown top,
// crown, trunk; light 1, leaves 2, outline and bark 3. 48-53: a fluted stone
// pillar 16 wide: capital, shaft (which repeats downwards), base; light 1,
// stone 2, shadow 3. 54-5B: the top of a cloud sea, puffy bumps of two sizes
// every 32 pixels, as two metatiles: sky 0, outline 3, shade 1, white 2.
void edge_room_tiles() {
    const int b = BANK_LEVEL_BG;
    draw_metatiles(b, 0x34, 2, [](int x, int y) {
        const int course = y / 8, along = (x + (course % 2) * 16) % 32, up = y % 8;
        if (up == 7 || along == 31) return 3;
        if (up == 0 || along == 0) return 1;
        return hash(uint32_t(along), uint32_t(up)) % 9 == 0 ? 3 : 2;
    });
    auto tree = [](int x, int y) {
        auto crown = [](float px, float py) {
            const float a = (px - 16) * (px - 16) / 196 + (py - 14) * (py - 14) / 169;
            const float c = (px - 8) * (px - 8) / 64 + (py - 22) * (py - 22) / 81;
            return a < 1 || c < 1;
        };
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        if (crown(px, py)) {
            const bool edge = !crown(px - 1, py) || !crown(px, py - 1) || !crown(px, py + 1);
            return edge ? 3 : (hash(uint32_t(x), uint32_t(y) + 40) % 6 == 0 ? 1 : 2);
        }
        if (y >= 28 && x >= 12) return x == 14 && y % 3 ? 2 : 3;
        return 0;
    };
    for (int m = 0; m < 3; m++)
        draw_metatiles(b, 0x3C + 4 * m, 1, [&](int x, int y) { return tree(x, y + 16 * m); });
    auto shaft = [](int x) { return x < 3 || x > 12 ? 0 : (x == 3 ? 1 : (x == 12 || x % 3 == 0 ? 3 : 2)); };
    draw_metatiles(b, 0x48, 1, [&](int x, int y) {
        if (y < 4) return y == 0 ? 1 : (y == 3 ? 3 : 2);
        const int inset = (y - 4) / 3;
        if (y < 10) return x < inset || x > 15 - inset ? 0 : (x == inset || y == 4 ? 1 : (x == 15 - inset ? 3 : 2));
        return shaft(x);
    });
    draw_metatiles(b, 0x4C, 1, [&](int x, int) { return shaft(x); });
    draw_metatiles(b, 0x50, 1, [&](int x, int y) {
        if (y < 8) return shaft(x);
        const int inset = y < 11 ? 2 : (y < 13 ? 1 : 0);
        if (x < inset || x > 15 - inset) return 0;
        return y == 8 || y == 11 || y == 13 ? 1 : (y == 15 || x == 15 - inset ? 3 : 2);
    });
    draw_metatiles(b, 0x54, 2, [](int x, int y) {
        auto top = [](float px) {
            float t = 16;
            for (auto [centre, radius] : {std::pair{9.0f, 9.0f}, {24.0f, 7.0f}, {-8.0f, 7.0f}, {41.0f, 9.0f}}) {
                const float d = px - centre;
                if (d * d < radius * radius) t = std::min(t, 13.0f - std::sqrt(radius * radius - d * d));
            }
            return t;
        };
        const float py = float(y) + 0.5f, edge = top(float(x) + 0.5f);
        if (py < edge) return 0;
        if (py < edge + 1.2f || py < top(float(x) - 0.5f) || py < top(float(x) + 1.5f)) return 3;
        return py < edge + 2.5f ? 1 : 2;
    });
}

// ---- World-map tiles --------------------------------------------------------

void world_tiles() {
    const int b = BANK_WORLD_BG;
    // 01: grass (mostly 0, a few blades in 2). 02: grass with a flower.
    const char* grass[8] = {"........", "..2.....", ".2......", "......2.", ".....2..", "........", "...2....", "........"};
    put_art(b, 0x01, 8, 8, grass);
    const char* flower[8] = {"........", "..2..3..", ".2..313.", "......3.", ".....2..", "........", "...2....", "........"};
    put_art(b, 0x02, 8, 8, flower);
    // 03: path (sand 1 with pebbles 2 and 3).
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            uint32_t h = hash(x + 100, y);
            set_pixel(tile_offset(b, 0x03), x, y, h % 13 == 0 ? 3 : (h % 7 == 0 ? 2 : 1));
        }
    // 04-07: tree (one metatile): dark crown 1, light 2, trunk 3.
    const char* tree[16] = {
        "......1111......", "....11222211....", "...1122222211...", "..112222222211..",
        "..122222122221..", ".11222212222211.", ".12222222222221.", ".12212222222121.",
        ".11222222222211.", "..112222222211..", "...1111221111...", ".....113311.....",
        "......3333......", "......3333......", ".....333333.....", "................"};
    put_art(b, 0x04, 16, 16, tree);
    // 08-0B: entrance (a round stage marker on the path): 1 sand around, 3 ring, 2 centre.
    for (int t = 0; t < 4; t++)
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                float wx = float((t % 2) * 8 + x) - 7.5f, wy = float((t / 2) * 8 + y) - 7.5f;
                float r = wx * wx + wy * wy;
                set_pixel(tile_offset(b, 0x08 + t), x, y, r < 16 ? 2 : (r < 42 ? 3 : 1));
            }
    // 0C-1B: house, 32 x 32 (four metatiles): roof 1 (red), wall 2, dark 3.
    const char* house[32] = {
        "................................", "...............33...............",
        ".............331133.............", "...........3311111133...........",
        ".........33111111111133.........", ".......331111111111111133.......",
        ".....3311111111111111111133.....", "...33111111111111111111111133...",
        ".331111111111111111111111111133.", "33333333333333333333333333333333",
        "..3222222222222222222222222223..", "..3222222222222222222222222223..",
        "..3223333322222222222333332223..", "..3223..33222222222223..332223..",
        "..3223..33222222222223..332223..", "..3223333322222222222333332223..",
        "..3222222222223333222222222223..", "..3222222222233113322222222223..",
        "..3222222222231111322222222223..", "..3222222222231111322222222223..",
        "..3222222222231111322222222223..", "..3222222222231131322222222223..",
        "..3222222222231111322222222223..", "..3222222222231111322222222223..",
        "..3222222222231111322222222223..", "..3333333333333333333333333333..",
        "................................", "................................",
        "................................", "................................",
        "................................", "................................"};
    // Laid out as four 16 x 16 metatiles: tiles 0C-0F top-left, 10-13 top-right,
    // 14-17 bottom-left, 18-1B bottom-right.
    for (int m = 0; m < 4; m++) {
        const char* rows[16];
        static char buf[4][16][17];
        for (int y = 0; y < 16; y++) {
            std::memcpy(buf[m][y], house[(m / 2) * 16 + y] + (m % 2) * 16, 16);
            buf[m][y][16] = 0;
            rows[y] = buf[m][y];
        }
        put_art(b, 0x0C + 4 * m, 16, 16, rows);
    }
    // 1C-1F: rock (one metatile), palette 2 colours: 3 dark, 2 light.
    const char* rock[16] = {
        "................", "................", "......3333......", "....33222233....",
        "...3222222223...", "..322222222223..", "..322322222223..", ".32222222232223.",
        ".32222222222223.", ".32223222222223.", ".33222222222233.", "..333333333333..",
        "................", "................", "................", "................"};
    put_art(b, 0x1C, 16, 16, rock);

    // 20-23: stepping stones on sand (metatile 11, path palette): sand 1, stones 2 ringed in 3.
    draw_metatiles(b, 0x20, 1, [](int x, int y) {
        for (auto [cx, cy] : {std::pair{4.5f, 4.5f}, {11.5f, 11.0f}}) {
            float d = (float(x) - cx) * (float(x) - cx) + (float(y) - cy) * (float(y) - cy);
            if (d < 7) return 2;
            if (d < 12) return 3;
        }
        return 1;
    });
    // 24-27: cobbled road (metatile 10, path palette): courses of stones 6 wide,
    // every other course shifted by 3, so the left and right halves differ.
    draw_metatiles(b, 0x24, 1, [](int x, int y) {
        int course = y / 4, shift = (course % 2) * 3;
        if (y % 4 == 3 || (x + shift) % 6 == 5) return 3;
        return (y % 4 == 0 && (x + shift) % 6 < 2) ? 2 : 1;
    });
    // 28-2B: forest (metatile 12, tree palette): crowns packed edge to edge.
    draw_metatiles(b, 0x28, 1, [](int x, int y) {
        float dx = float(x % 8) - 3.5f, dy = float((y + (x / 8) * 4) % 8) - 3.5f;
        float d = dx * dx + dy * dy;
        if (d > 15) return 3;
        if (d > 10) return 1;
        return (hash(uint32_t(x), uint32_t(y)) % 6 == 0) ? 1 : 2;
    });
    // 2C-37, 38-43: castle, 48 x 32 (six metatiles, house palette): two towers
    // with red roofs and a crenellated wall with a gate between them.
    auto castle = [](int x, int y) {
        for (int cx : {7, 40}) {
            if (x < cx - 5 || x > cx + 5)
                continue;
            int d = x > cx ? x - cx : cx - x;
            if (y < 10) {
                int half = y / 2 + 1;
                return d < half ? 1 : (d == half ? 3 : 0);
            }
            if (d == 5 || y == 31) return 3;
            return (y >= 14 && y <= 17 && d <= 1) ? 3 : 2;
        }
        if (x < 13 || x > 34 || y < 10) return 0;
        if (y < 13) return (x / 3) % 2 == 0 ? 2 : 0;
        float gx = float(x) - 23.5f;
        if (y == 13 || y == 31 || (y >= 21 && gx * gx < 20) || (y >= 18 && gx * gx + float(y - 21) * float(y - 21) < 20))
            return 3;
        return 2;
    };
    draw_metatiles(b, 0x2C, 3, castle);
    draw_metatiles(b, 0x38, 3, [&](int x, int y) { return castle(x, y + 16); });
    // 44-4B: market stall, 32 x 16 (two metatiles, house palette): striped awning over a wall.
    draw_metatiles(b, 0x44, 2, [](int x, int y) {
        if (x < 1 || x > 30 || y < 2 || y == 15) return 0;
        if (y < 7) return (x / 4) % 2 ? 1 : 2;
        if (y == 7 || x == 1 || x == 30) return 3;
        return (y >= 9 && y <= 12 && x % 8 >= 3 && x % 8 <= 4) ? 3 : 2;
    });
    // 4C-4F, 50-53: pine, 16 x 32 (two metatiles, tree palette): three tiers on a trunk.
    auto pine = [](int x, int y) {
        float d = float(x) - 7.5f;
        if (d < 0) d = -d;
        if (y >= 26) return (d < 2 && y < 31) ? 3 : 0;
        int top = y < 10 ? 1 : (y < 18 ? 7 : 13);
        float half = float(y - top) * 0.55f + 1.0f;
        if (d > half) return 0;
        if (d > half - 1.2f) return 1;
        return (x + y) % 5 == 0 ? 1 : 2;
    };
    draw_metatiles(b, 0x4C, 1, pine);
    draw_metatiles(b, 0x50, 1, [&](int x, int y) { return pine(x, y + 16); });
}

// ---- Common background tiles (status bar icons) ----------------------------

void common_tiles() {
    const int b = BANK_COMMON_BG;
    // Tile 80 (PPU): blank. 81: quib icon, 82: heart, 83: life (a small face), 84: 'x'.
    const char* quib[8] = {"..3333..", ".322223.", "32233223", "32322223", "32322223", "32233223", ".322223.", "..3333.."};
    const char* heart[8] = {"........", ".33..33.", "3223322 ", "32222223", "32222223", ".322223.", "..3223..", "...33..."};
    const char* life[8] = {"..3333..", ".322223.", "32323223", "32323223", "32222223", "32333323", ".322223.", "..3333.."};
    const char* times[8] = {"........", "........", ".3...3..", "..3.3...", "...3....", "..3.3...", ".3...3..", "........"};
    put_art(b, 0x01, 8, 8, quib);
    put_art(b, 0x02, 8, 8, heart);
    put_art(b, 0x03, 8, 8, life);
    put_art(b, 0x04, 8, 8, times);
}

// ---- Sprites ----------------------------------------------------------------

void sprites() {
    const int b = BANK_SPRITES;
    // Player, 16 x 24, four frames (stand, walk 1, walk 2, jump) at tiles
    // 00-05, 06-0B, 0C-11, 12-17. Outline 1, body 2, face 3.
    const char* body[16] = {
        "................", ".....111111.....", "....12222221....", "...1222222221...",
        "..122222222221..", "..122333333221..", "..123313313321..", "..123313313321..",
        "..123333333321..", "..122333113221..", "...1223333221...", "....11222211....",
        "...122222222 1..", "..12212222122 1.", "..1221222212221.", "..1111222211111."};
    const char* legs[4][8] = {
        {"...1222222221...", "...1222112221...", "...122111221....", "...12211.1221...",
         "..1221...1221...", "..1221...12221..", ".11111...11111..", "................"},
        {"...1222222221...", "...122211221....", "....12211221....", "....1221.1221...",
         "...1221...1221..", "..12221...11111.", ".111111.........", "................"},
        {"...1222222221...", "....122112221...", "....1221.1221...", "...1221...1221..",
         "..1111....12221.", "..........11111.", "................", "................"},
        {"...1222222221...", "..1222211222221.", ".1221.....12221.", ".1221......111..",
         ".111............", "................", "................", "................"}};
    for (int f = 0; f < 4; f++) {
        const char* rows[24];
        for (int y = 0; y < 16; y++) rows[y] = body[y];
        for (int y = 0; y < 8; y++) rows[16 + y] = legs[f][y];
        put_art(b, f * 6, 16, 24, rows);
    }
    // Walker enemy, 16 x 16, two frames at 20-23 and 24-27. Outline 1, body 2, light 3.
    const char* walker[2][16] = {
        {"................", "......1111......", "....11222211....", "...1222222221...",
         "..122222222221..", "..123312213321..", ".1223112211322 1", ".1222222222222 1",
         ".12222111122221.", ".12221333312221.", "..122222222221..", "...1122222211...",
         "....11111111....", "...1221..1221...", "..12221..12221..", "..11111..11111.."},
        {"................", "................", "......1111......", "....11222211....",
         "...1222222221...", "..122222222221..", "..123312213321..", ".1223112211322 1",
         ".1222222222222 1", ".12222111122221.", ".12221333312221.", "..122222222221..",
         "...1122222211...", "....12211221....", "...12221.12221..", "...11111.11111.."}};
    put_art(b, 0x20, 16, 16, walker[0]);
    put_art(b, 0x24, 16, 16, walker[1]);
    // Quib, 8 x 16, four spin frames at 40-47 (two tiles each, top then bottom).
    const char* quib[4][16] = {
        {"..1111..", ".122221.", "12233221", "12322221", "12322221", "12322221", "12322221", "12322221",
         "12322221", "12322221", "12322221", "12322221", "12233221", ".122221.", "..1111..", "........"},
        {"...11...", "..1221..", ".123221.", ".123221.", ".123221.", ".123221.", ".123221.", ".123221.",
         ".123221.", ".123221.", ".123221.", ".123221.", ".122221.", "..1221..", "...11...", "........"},
        {"...11...", "...11...", "...13...", "...13...", "...13...", "...13...", "...13...", "...13...",
         "...13...", "...13...", "...13...", "...13...", "...13...", "...11...", "...11...", "........"},
        {"...11...", "..1221..", ".122321.", ".122321.", ".122321.", ".122321.", ".122321.", ".122321.",
         ".122321.", ".122321.", ".122321.", ".122321.", ".122221.", "..1221..", "...11...", "........"}};
    for (int f = 0; f < 4; f++) put_art(b, 0x40 + 2 * f, 8, 16, quib[f]);
    // World-map marker, 16 x 16 at 50-53: the player's head on little feet.
    const char* marker[16] = {
        "................", ".....111111.....", "....12222221....", "...1222222221...",
        "..122333333221..", "..123313313321..", "..123313313321..", "..123333333321..",
        "..122333113221..", "...1223333221...", "....11222211....", "...1222222221...",
        "...1221111221...", "...121....121...", "..1111....1111..", "................"};
    put_art(b, 0x50, 16, 16, marker);
    // Flag, 8 x 16 at 58-59: pole 1, cloth 2 with 3 trim.
    const char* flag[16] = {
        "1.......", "1333....", "12223...", "122223..", "1222223.", "122223..", "12223...", "1333....",
        "1.......", "1.......", "1.......", "1.......", "1.......", "1.......", "11......", "111....."};
    put_art(b, 0x58, 8, 16, flag);
    // Bird, 16 x 8, two frames at 60-61 and 62-63.
    const char* bird[2][8] = {
        {"................", "..11......11....", ".1221....1221...", "..12211112211...",
         "....12233221.11.", ".....1222221331.", "......111111.1..", "................"},
        {"................", "................", "................", "..11111111111...",
         ".1222233222221..", "..1222222222231.", "...11111111111..", "................"}};
    put_art(b, 0x60, 16, 8, bird[0]);
    put_art(b, 0x62, 16, 8, bird[1]);
}

// ---- Counters as sprites ------------------------------------------------------

// Copies a background tile into the sprite tiles, value v becoming map[v].
void copy_to_sprite(int from, int sprite_tile, const int (&map)[4]) {
    const int to = tile_offset(BANK_SPRITES, sprite_tile);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            int v = ((chr[from + y] >> (7 - x)) & 1) | (((chr[from + y + 8] >> (7 - x)) & 1) << 1);
            set_pixel(to, x, y, map[v]);
        }
}

// The status bar's figures again as sprites, E0-E9 the digits, EA the quib,
// EB the heart, EC the life: the bar's outlines (3) become the sprite
// palette's dark value 1, its fills the palette's light or coloured value.
void counter_sprites() {
    const int light[4] = {0, 0, 3, 1}, coloured[4] = {0, 0, 2, 1};
    for (int d = 0; d < 10; d++)
        copy_to_sprite(0x1000 + (d < 6 ? 0x2A + d : 0x3C + d - 6) * 16, 0xE0 + d, light);
    copy_to_sprite(tile_offset(BANK_COMMON_BG, 0x01), 0xEA, coloured);
    copy_to_sprite(tile_offset(BANK_COMMON_BG, 0x02), 0xEB, coloured);
    copy_to_sprite(tile_offset(BANK_COMMON_BG, 0x03), 0xEC, light);
}

// ---- The special-screen picture ------------------------------------------------

// Ten 16-byte tiles read from byte offset 21512 + 16 n for n = 54, 55, 12, 13,
// 28, 29, 44, 45, 60, 61, shown as five rows of two: a small potted flower.
void special_picture() {
    const int ids[10] = {54, 55, 12, 13, 28, 29, 44, 45, 60, 61};
    const char* art[40] = {
        "................", "......1111......", ".....122221.....", "....12233221....",
        "....12333321....", "....12233221....", ".....122221.....", "......1111......",
        ".......11.......", ".......11.......", "..111..11..111..", ".12221.11.12221.",
        "..111..11..111..", ".......11.......", ".......11.......", ".......11.......",
        "....11111111....", "...1222222221...", "...1233333321...", "...1222222221...",
        "....12222221....", "....12222221....", "....12222221....", ".....122221.....",
        ".....111111.....", "................", "................", "................",
        "................", "................", "................", "................",
        "................", "................", "................", "................",
        "................", "................", "................", "................"};
    for (int i = 0; i < 10; i++) {
        int off = 21512 + 16 * ids[i];
        int tx = (i % 2) * 8, ty = (i / 2) * 8;
        for (int y = 0; y < 8; y++) {
            uint8_t lo = 0, hi = 0;
            for (int x = 0; x < 8; x++) {
                char c = art[ty + y][tx + x];
                int v = (c >= '1' && c <= '3') ? c - '0' : 0;
                if (v & 1) lo |= uint8_t(0x80 >> x);
                if (v & 2) hi |= uint8_t(0x80 >> x);
            }
            chr[off + y] = lo;
            chr[off + y + 8] = hi;
        }
    }
}

// ---- Scenery of the special levels ---------------------------------------------

// Level tiles 70-7E: a face for the one-colour screens (70-73: skin 2, outline
// 1, eyes 3), a star (74), the moon (75-78, a grey disc), a tree top and
// bottom (79, 7A) that leave sky on both sides, solid value 3 (7B), a lit
// window (7C: value 2 in a value-3 wall) and solid values 1 and 2 (7D, 7E).
// Sprite tiles: a star (A0) and, in a bank of its own, the sliding wedge
// (C6-CB, D6-DB, E6-EB, F6-FB: a staircase of four rows), whose tile numbers
// the counter sprites also use.
void scenery_tiles() {
    const int b = BANK_LEVEL_BG;
    const char* face[16] = {
        "....11111111....", "...1222222221...", "..122222222221..", ".12222222222221.",
        ".12233222233221.", ".12233222233221.", ".12222222222221.", ".12222211222221.",
        ".12222222222221.", ".12222222222221.", ".12232222223221.", ".12223333332221.",
        "..122222222221..", "...1222222221...", "....11111111....", "................"};
    put_art(b, 0x70, 16, 16, face);
    const char* star[8] = {"........", "....1...", "...111..", "....1...",
                           "........", "........", "........", "........"};
    put_art(b, 0x74, 8, 8, star);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            int dx = 2 * x - 15, dy = 2 * y - 15;
            int tile = 0x75 + (y / 8) * 2 + x / 8;
            set_pixel(tile_offset(b, tile), x % 8, y % 8, dx * dx + dy * dy <= 15 * 15 ? 2 : 0);
        }
    const char* tree_top[8] = {"...33...", "...33...", "..3333..", "..3333..",
                               ".333333.", ".333333.", ".333333.", ".333333."};
    const char* tree_bottom[8] = {".333333.", ".333333.", ".333333.", ".333333.",
                                  "...33...", "...33...", "...33...", "...33..."};
    put_art(b, 0x79, 8, 8, tree_top);
    put_art(b, 0x7A, 8, 8, tree_bottom);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            set_pixel(tile_offset(b, 0x7B), x, y, 3);
            set_pixel(tile_offset(b, 0x7C), x, y, x >= 2 && x <= 5 && y >= 2 && y <= 5 ? 2 : 3);
            set_pixel(tile_offset(b, 0x7D), x, y, 1);
            set_pixel(tile_offset(b, 0x7E), x, y, 2);
        }

    const int s = BANK_SPRITES;
    put_art(s, 0xA0, 8, 8, star);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 48; x++) {
            int row = y / 8, left = 24 - 8 * row;
            int v = 0;
            if (x >= left)
                v = (x == left || y == 31 || x == 47 || y == 0 || (y % 8 == 0 && x < left + 8)) ? 1
                    : (y % 8 == 4 ? 3 : 2);
            set_pixel(tile_offset(BANK_SLIDER, 0x06 + 16 * row + x / 8), x % 8, y % 8, v);
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: chrgen OUTPUT\n");
        return 1;
    }
    draw_font();
    draw_logo();
    level_tiles();
    cloud_bank_tiles();
    edge_room_tiles();
    world_tiles();
    common_tiles();
    sprites();
    counter_sprites();
    special_picture();
    scenery_tiles();
    FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(chr.data(), 1, chr.size(), f) != chr.size()) {
        std::fprintf(stderr, "chrgen: cannot write %s\n", argv[1]);
        if (f) std::fclose(f);
        return 1;
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
