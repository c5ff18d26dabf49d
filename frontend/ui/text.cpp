/*
 * Turns characters into 8 x 8 two-bit tiles and paints them, either straight into the wide frame
 * or enlarged on a canvas. Both painters fetch tiles through one lookup, which reads the
 * cartridge's CHR data and turns to the built-in glyphs only for characters that have no offset
 * there. A character without a tile still moves the pen, and clipping is per pixel, so text may
 * begin or end outside the target.
 */
#include "frontend/ui/text.h"

#include <algorithm>
#include <cstring>

#include "core/process_state.h"
#include "frontend/ui/builtin_glyphs.h"
#include "render/picture_hold.h"
#include "render/wide_frame.h"

namespace {

constexpr uint32_t LETTER_SHADE_1 = 0x505050;
constexpr uint32_t LETTER_SHADE_2 = 0xA8A8A8;
constexpr uint32_t DIGIT_OUTLINE = 0x202020;

// The 16 bytes of a glyph: the font's tile, or the built-in one of a character
// the font lacks; null when there is neither or a short dump does not reach
// the tile.
const uint8_t* glyph(char c)
{
    int offset = font_offset(c);
    if (offset < 0)
        return builtin_glyph(c);
    if (!rom_image.chr || size_t(offset) + 16 > rom_image.chr_size)
        return nullptr;
    return rom_image.chr + offset;
}

} // namespace

int font_offset(char c)
{
    // 'a' is 0x61, giving tile 0x42 and offset 0x9420; 'z' ends at 0x95B0, just before 'A' at
    // 0x95C0.
    if (c >= 'a' && c <= 'z')
        return 0x9000 + (c - 0x1F) * 16;
    // Stops at 'Y' because the same sum for 'Z' gives 0x9750, the full stop's tile.
    if (c >= 'A' && c <= 'Y')
        return 0x9000 + (c + 0x1B) * 16;
    if (c >= '0' && c <= '5')
        return 0x1000 + (c - 6) * 16;
    if (c >= '6' && c <= '9')
        return 0x1000 + (c + 6) * 16;
    switch (c) {
    case '!': return 0x9770;
    case '\'': return 0x9400;
    case ',': return 0x9760;
    case '-': return 0x97C0;
    case '.': return 0x9750;
    default: return -1;
    }
}

void draw_text(int x, int y, const char* text, uint32_t colour)
{
    before_drawing_over_wide_picture();
    const int width = wide_frame.width;
    for (int pen = x; *text; ++text, pen += 8) {
        const uint8_t* g = glyph(*text);
        if (!g)
            continue;
        // Digits have their colour in value 2 and a dark outline; letters are
        // shaded grey with the colour on value 3.
        const bool digit = *text >= '0' && *text <= '9';
        const uint32_t colours[4] = {0, digit ? DIGIT_OUTLINE : LETTER_SHADE_1, digit ? colour : LETTER_SHADE_2,
                                     digit ? DIGIT_OUTLINE : colour};
        for (int i = 0; i < 8; ++i) {
            const int py = y + i;
            if (py < 0 || py >= WIDE_HEIGHT)
                continue;
            for (int j = 0; j < 8; ++j) {
                const int px = pen + j;
                // Byte i holds the low bits of a row and byte i + 8 the high bits, with the
                // leftmost pixel in bit 7.
                const int value = ((g[i + 8] >> (7 - j)) & 1) * 2 + ((g[i] >> (7 - j)) & 1);
                if (value == 0 || px < 0 || px >= width)
                    continue;
                wide_frame.pixels[py * width + px] = colours[value];
            }
        }
    }
}

void draw_centred_text(int y, const char* text, uint32_t colour)
{
    draw_text((wide_frame.width - 8 * int(std::strlen(text))) / 2, y, text, colour);
}

TextBox scaled_text_box(const Canvas& canvas, float x, float y, const char* text, float size)
{
    const float s = canvas.scale;
    // Each font pixel becomes a whole square, so the height is rounded to a multiple of 8: size 10
    // at scale 3 gives k = 4, 32 pixels tall. The minimum of 1 keeps tiny text from vanishing.
    const int k = std::max(int(size * s * 0.125f + 0.5f), 1);
    const int n = int(std::strlen(text));
    const int top = int(y * s + canvas.oy) - 4 * k;
    const int left = int(x * s + canvas.ox) - ((n * 8 * k) >> 1);
    return {left, top, 8 * k * n, 8 * k, k};
}

void draw_scaled_text(Canvas& canvas, float x, float y, const char* text, uint32_t colour, float size)
{
    const TextBox box = scaled_text_box(canvas, x, y, text, size);
    const int k = box.block, top = box.top, left = box.left;
    for (int pen = left; *text; ++text, pen += 8 * k) {
        const uint8_t* g = glyph(*text);
        if (!g)
            continue;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                // Values 2 and 3 both count as ink, so a digit's value 3 outline takes the flat
                // colour too, while value 1 is dropped.
                if (!((g[i + 8] >> (7 - j)) & 1))
                    continue;
                for (int by = top + i * k; by < top + (i + 1) * k; ++by) {
                    if (by < 0 || by >= canvas.height)
                        continue;
                    for (int bx = pen + j * k; bx < pen + (j + 1) * k; ++bx)
                        if (bx >= 0 && bx < canvas.width)
                            canvas.pixels[by * canvas.width + bx] = colour;
                }
            }
    }
}
