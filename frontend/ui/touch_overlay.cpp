#include "frontend/ui/touch_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "frontend/input/input.h"
#include "frontend/input/touch_layout.h"
#include "frontend/ui/menu.h"

namespace {

constexpr uint32_t DARK_DISC = 0x5A202020;
constexpr uint32_t WHITE_RING = 0xC8FFFFFF;
// Every white edge has a black one beside it, so each control stands out on
// bright scenes as well as dark ones.
constexpr uint32_t DARK_RIM = 0xE0000000;
constexpr uint32_t CLEAR = 0x00000000;
constexpr uint32_t ARROW = 0xD0FFFFFF;
constexpr uint32_t LABEL_INK = 0xFFFFFFFF;
constexpr uint32_t LABEL_RIM = 0xFF000000;

constexpr uint8_t IDLE_ALPHA = 140;
constexpr uint8_t PRESSED_ALPHA = 224;
constexpr uint8_t LABEL_ALPHA = 216;
// While the menu is open the controls fade to this share of their opacity:
// still there to steer the menu by touch, no longer hiding its text.
constexpr int MENU_FADE_PERCENT = 35;

// A label's letters stay inside this share of its button's radius.
constexpr float LABEL_FIT = 0.8f;
// Pressed controls are tinted warm.
constexpr uint8_t TINT_RED = 255, TINT_GREEN = 220, TINT_BLUE = 120;

const char* const LABELS[TOUCH_BUTTON_COUNT] = {"A", "B", "START", "SELECT", "MENU", "<<", ">>"};
const float LABEL_SCALES[TOUCH_BUTTON_COUNT] = {1.6f, 1.6f, 1.7f, 1.7f, 1.6f, 1.2f, 1.2f};

struct TouchTextures {
    SDL_Texture* button = nullptr;
    SDL_Texture* dpad = nullptr;
    SDL_Texture* labels[TOUCH_BUTTON_COUNT] = {};
};

TouchTextures textures;

// Row i of a 5 x 7 letter, five bits with the leftmost column in bit 4.
uint8_t glyph_row(char c, int i)
{
    static const struct {
        char letter;
        uint8_t rows[7];
    } font[] = {
        {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
        {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}},
        {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},
        {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
        {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
        {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
        {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
        {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},
        {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}},
        {'N', {0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001, 0b10001}},
        {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    };
    // The arrows are triangles three columns deep at their middle row.
    const int d = i < 3 ? 3 - i : i - 3;
    if (c == '>')
        return uint8_t((0b11110 << d) & 0b11111);
    if (c == '<')
        return uint8_t(0b01111 >> d);
    for (const auto& g : font)
        if (g.letter == c)
            return g.rows[i];
    return 0;
}

SDL_Texture* make_texture(SDL_Renderer* renderer, const uint32_t* pixels, int width, int height)
{
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture)
        return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// The square of side 2 * half centred on (cx, cy), truncated to pixels.
SDL_Rect square(float cx, float cy, float half)
{
    return {int(cx - half), int(cy - half), int(2.0f * half), int(2.0f * half)};
}

uint8_t faded(uint8_t alpha, bool fade) { return fade ? uint8_t(alpha * MENU_FADE_PERCENT / 100) : alpha; }

void tint(SDL_Texture* texture, bool pressed, bool fade)
{
    SDL_SetTextureAlphaMod(texture, faded(pressed ? PRESSED_ALPHA : IDLE_ALPHA, fade));
    if (pressed)
        SDL_SetTextureColorMod(texture, TINT_RED, TINT_GREEN, TINT_BLUE);
    else
        SDL_SetTextureColorMod(texture, 255, 255, 255);
}

void draw_touch_button(SDL_Renderer* renderer, const TouchButton& b, bool pressed, int index, bool fade)
{
    tint(textures.button, pressed, fade);
    const SDL_Rect disc = square(b.cx, b.cy, b.radius);
    SDL_RenderCopy(renderer, textures.button, nullptr, &disc);
    SDL_Texture* label = textures.labels[index];
    if (!label)
        return;
    const int length = touch_label_length(index, b.radius);
    SDL_SetTextureAlphaMod(label, faded(LABEL_ALPHA, fade));
    const SDL_Rect place = {int(b.cx - float(length / 2)), int(b.cy - float(length / 8)), length, length / 4};
    SDL_RenderCopy(renderer, label, nullptr, &place);
}

} // namespace

void touch_button_pixels(uint32_t* pixels)
{
    constexpr float centre = TOUCH_BUTTON_SIZE / 2;
    for (int y = 0; y < TOUCH_BUTTON_SIZE; ++y)
        for (int x = 0; x < TOUCH_BUTTON_SIZE; ++x) {
            const float dx = float(x) + 0.5f - centre, dy = float(y) + 0.5f - centre;
            const float d = std::sqrt(dx * dx + dy * dy) / centre;
            pixels[y * TOUCH_BUTTON_SIZE + x] = d <= 0.8f    ? DARK_DISC
                                                : d <= 0.9f  ? WHITE_RING
                                                : d <= 1.0f  ? DARK_RIM
                                                             : CLEAR;
        }
}

void touch_dpad_pixels(uint32_t* pixels)
{
    constexpr int N = TOUCH_DPAD_SIZE, MID = N / 2;
    auto within = [](int v, int from, int to) { return v >= from && v < to; };
    // The cross, grown by `by` pixels on every side.
    auto cross = [&](int x, int y, int by) {
        const float dx = float(x) + 0.5f - MID, dy = float(y) + 0.5f - MID, r = 120.0f + float(by);
        return dx * dx + dy * dy < r * r && ((within(x, 88 - by, 168 + by) && within(y, 8 - by, 248 + by)) ||
                                             (within(x, 8 - by, 248 + by) && within(y, 88 - by, 168 + by)));
    };
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            pixels[y * N + x] = cross(x, y, -4) ? DARK_DISC : cross(x, y, 0) ? WHITE_RING : cross(x, y, 5) ? DARK_RIM : 0;
    // Four arrowheads, 22 rows deep, tips 25 pixels in from the edges.
    for (int k = 0; k < 22; ++k)
        for (int across = MID - k; across <= MID + k; ++across) {
            pixels[(25 + k) * N + across] = ARROW;
            pixels[(230 - k) * N + across] = ARROW;
            pixels[across * N + 25 + k] = ARROW;
            pixels[across * N + 230 - k] = ARROW;
        }
}

void touch_label_pixels(const char* text, int block, uint32_t* pixels)
{
    const int n = int(std::strlen(text));
    const int left = (TOUCH_LABEL_WIDTH - block * (6 * n - 1)) / 2, top = (TOUCH_LABEL_HEIGHT - 7 * block) / 2;
    std::fill(pixels, pixels + TOUCH_LABEL_WIDTH * TOUCH_LABEL_HEIGHT, 0u);
    // Whether letter cell (column, row) of the whole text is inked.
    auto inked = [&](int column, int row) {
        const int c = column / 6, j = column % 6;
        return column >= 0 && c < n && j < 5 && row >= 0 && row < 7 && (glyph_row(text[c], row) & (0x10 >> j));
    };
    // Each inked cell is a block of ink; every cell beside one, diagonals
    // included, a block of black rim.
    for (int row = -1; row <= 7; ++row)
        for (int column = -1; column <= 6 * n - 1; ++column) {
            bool rim = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    rim = rim || inked(column + dx, row + dy);
            if (!rim)
                continue;
            const uint32_t colour = inked(column, row) ? LABEL_INK : LABEL_RIM;
            const int x0 = left + column * block, y0 = top + row * block;
            for (int y = y0; y < y0 + block; ++y)
                for (int x = x0; x < x0 + block; ++x)
                    if (x >= 0 && x < TOUCH_LABEL_WIDTH && y >= 0 && y < TOUCH_LABEL_HEIGHT)
                        pixels[y * TOUCH_LABEL_WIDTH + x] = colour;
        }
}

int touch_label_block(int index) { return index <= TOUCH_B_INDEX ? 4 : 3; }

int touch_label_length(int index, float radius)
{
    // The letters with their rim, in label pixels: each letter six blocks
    // wide less the gap after the last, nine blocks high.
    const int block = touch_label_block(index), n = int(std::strlen(LABELS[index]));
    const float wide = float(block * (6 * n + 1)), high = float(block * 9);
    // Drawn `length` wide, the label is squeezed to a quarter of that in
    // height: its letters' corners lie at length / 320 times this diagonal
    // from the button's centre.
    const float diagonal = std::sqrt(wide * wide + high * high);
    const float fit = LABEL_FIT * radius * 320.0f / diagonal;
    return int(std::min(2.0f * radius * LABEL_SCALES[index], fit));
}

void create_touch_textures(SDL_Renderer* renderer)
{
    destroy_touch_textures();
    std::vector<uint32_t> pixels(TOUCH_DPAD_SIZE * TOUCH_DPAD_SIZE);
    touch_button_pixels(pixels.data());
    textures.button = make_texture(renderer, pixels.data(), TOUCH_BUTTON_SIZE, TOUCH_BUTTON_SIZE);
    touch_dpad_pixels(pixels.data());
    textures.dpad = make_texture(renderer, pixels.data(), TOUCH_DPAD_SIZE, TOUCH_DPAD_SIZE);
    for (int i = 0; i < TOUCH_BUTTON_COUNT; ++i) {
        // A and B are single letters and get larger blocks.
        touch_label_pixels(LABELS[i], touch_label_block(i), pixels.data());
        textures.labels[i] = make_texture(renderer, pixels.data(), TOUCH_LABEL_WIDTH, TOUCH_LABEL_HEIGHT);
    }
}

void destroy_touch_textures()
{
    SDL_Texture* all[2 + TOUCH_BUTTON_COUNT] = {textures.button, textures.dpad};
    for (int i = 0; i < TOUCH_BUTTON_COUNT; ++i)
        all[2 + i] = textures.labels[i];
    for (SDL_Texture* t : all)
        if (t)
            SDL_DestroyTexture(t);
    textures = TouchTextures{};
}

void draw_touch_overlay(SDL_Renderer* renderer, const TouchLayout& layout)
{
    if (!input.touch_visible || !textures.button)
        return;
    const float R = layout.pad_radius;
    const uint16_t pressed = input.touch_buttons;
    const bool fade = menu_is_open();
    if (textures.dpad) {
        SDL_SetTextureAlphaMod(textures.dpad, faded(IDLE_ALPHA, fade));
        const SDL_Rect pad = square(layout.pad_x, layout.pad_y, R);
        SDL_RenderCopy(renderer, textures.dpad, nullptr, &pad);
    }
    // A pressed direction shows as a small lit disc towards it; a diagonal
    // moves it along both axes.
    if (pressed & (TOUCH_UP | TOUCH_DOWN | TOUCH_LEFT | TOUCH_RIGHT)) {
        const float dx = pressed & TOUCH_RIGHT ? 1.0f : pressed & TOUCH_LEFT ? -1.0f : 0.0f;
        const float dy = pressed & TOUCH_DOWN ? 1.0f : pressed & TOUCH_UP ? -1.0f : 0.0f;
        tint(textures.button, true, fade);
        const SDL_Rect lit = square(layout.pad_x + 0.62f * R * dx, layout.pad_y + 0.62f * R * dy, 0.22f * R);
        SDL_RenderCopy(renderer, textures.button, nullptr, &lit);
    }
    for (int i = 0; i < TOUCH_BUTTON_COUNT; ++i) {
        const TouchButton& b = layout.buttons[i];
        draw_touch_button(renderer, b, (pressed & b.bit) != 0, i, fade);
    }
}
