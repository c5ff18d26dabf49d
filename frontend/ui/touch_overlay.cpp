#include "frontend/ui/touch_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "frontend/input/input.h"
#include "frontend/input/touch_layout.h"

namespace {

constexpr uint32_t DARK_DISC = 0x5A202020;
constexpr uint32_t WHITE_RING = 0xC8FFFFFF;
constexpr uint32_t SOFT_EDGE = 0x78FFFFFF;
constexpr uint32_t CLEAR_WHITE = 0x00FFFFFF;
constexpr uint32_t ARROW = 0xD0FFFFFF;
constexpr uint32_t LABEL_INK = 0xFFFFFFFF;

constexpr uint8_t IDLE_ALPHA = 140;
constexpr uint8_t PRESSED_ALPHA = 224;
constexpr uint8_t LABEL_ALPHA = 216;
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

void tint(SDL_Texture* texture, bool pressed)
{
    SDL_SetTextureAlphaMod(texture, pressed ? PRESSED_ALPHA : IDLE_ALPHA);
    if (pressed)
        SDL_SetTextureColorMod(texture, TINT_RED, TINT_GREEN, TINT_BLUE);
    else
        SDL_SetTextureColorMod(texture, 255, 255, 255);
}

void draw_touch_button(SDL_Renderer* renderer, const TouchButton& b, bool pressed, SDL_Texture* label, float scale)
{
    tint(textures.button, pressed);
    const SDL_Rect disc = square(b.cx, b.cy, b.radius);
    SDL_RenderCopy(renderer, textures.button, nullptr, &disc);
    if (!label)
        return;
    const int length = int(2.0f * b.radius * scale);
    SDL_SetTextureAlphaMod(label, LABEL_ALPHA);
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
            pixels[y * TOUCH_BUTTON_SIZE + x] = d <= 0.9f    ? DARK_DISC
                                                : d <= 0.98f ? WHITE_RING
                                                : d <= 1.0f  ? SOFT_EDGE
                                                             : CLEAR_WHITE;
        }
}

void touch_dpad_pixels(uint32_t* pixels)
{
    constexpr int N = TOUCH_DPAD_SIZE, MID = N / 2;
    auto within = [](int v, int from, int to) { return v >= from && v < to; };
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float dx = float(x) + 0.5f - MID, dy = float(y) + 0.5f - MID;
            const bool cross = dx * dx + dy * dy < 14400.0f &&
                               ((within(x, 88, 168) && within(y, 8, 248)) || (within(x, 8, 248) && within(y, 88, 168)));
            const bool inner = (within(x, 92, 164) && within(y, 12, 244)) || (within(x, 12, 244) && within(y, 92, 164));
            pixels[y * N + x] = !cross ? 0 : inner ? DARK_DISC : WHITE_RING;
        }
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
    for (int c = 0; c < n; ++c)
        for (int i = 0; i < 7; ++i) {
            const uint8_t row = glyph_row(text[c], i);
            for (int j = 0; j < 5; ++j) {
                if (!(row & (0x10 >> j)))
                    continue;
                const int x0 = left + (6 * c + j) * block, y0 = top + i * block;
                for (int y = y0; y < y0 + block; ++y)
                    for (int x = x0; x < x0 + block; ++x)
                        if (x >= 0 && x < TOUCH_LABEL_WIDTH && y >= 0 && y < TOUCH_LABEL_HEIGHT)
                            pixels[y * TOUCH_LABEL_WIDTH + x] = LABEL_INK;
            }
        }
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
        touch_label_pixels(LABELS[i], i <= TOUCH_B_INDEX ? 4 : 3, pixels.data());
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

void draw_touch_overlay(SDL_Renderer* renderer, int w, int h)
{
    if (!input.touch_visible || !textures.button)
        return;
    const TouchLayout layout = touch_layout(w, h);
    const float R = layout.pad_radius;
    const uint16_t pressed = input.touch_buttons;
    if (textures.dpad) {
        SDL_SetTextureAlphaMod(textures.dpad, IDLE_ALPHA);
        const SDL_Rect pad = square(layout.pad_x, layout.pad_y, R);
        SDL_RenderCopy(renderer, textures.dpad, nullptr, &pad);
    }
    // A pressed direction shows as a small lit disc towards it; a diagonal
    // moves it along both axes.
    if (pressed & (TOUCH_UP | TOUCH_DOWN | TOUCH_LEFT | TOUCH_RIGHT)) {
        const float dx = pressed & TOUCH_RIGHT ? 1.0f : pressed & TOUCH_LEFT ? -1.0f : 0.0f;
        const float dy = pressed & TOUCH_DOWN ? 1.0f : pressed & TOUCH_UP ? -1.0f : 0.0f;
        tint(textures.button, true);
        const SDL_Rect lit = square(layout.pad_x + 0.62f * R * dx, layout.pad_y + 0.62f * R * dy, 0.22f * R);
        SDL_RenderCopy(renderer, textures.button, nullptr, &lit);
    }
    for (int i = 0; i < TOUCH_BUTTON_COUNT; ++i) {
        const TouchButton& b = layout.buttons[i];
        draw_touch_button(renderer, b, (pressed & b.bit) != 0, textures.labels[i], LABEL_SCALES[i]);
    }
}
