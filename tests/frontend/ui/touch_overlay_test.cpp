#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/headless/touch_shot.h"
#include "frontend/input/input.h"
#include "frontend/input/touch_layout.h"
#include "present/placement.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/touch_overlay.h"
#include "tests/support/bmp_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/test_game.h"

namespace fs = std::filesystem;

namespace {

// The controls around a 16:9 picture fitted to a w x h output, as the window places it.
TouchLayout layout_16x9(int w, int h) { return touch_layout(w, h, picture_placement(w, h, 432), 432); }

constexpr uint32_t BACKGROUND = 0x404040;

int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

TEST(TouchTextures, ButtonDpadAndLabelPixels)
{
    std::vector<uint32_t> button(TOUCH_BUTTON_SIZE * TOUCH_BUTTON_SIZE);
    touch_button_pixels(button.data());
    auto b = [&](int x, int y) { return button[y * TOUCH_BUTTON_SIZE + x]; };
    EXPECT_EQ(b(64, 64), 0x5A202020u);
    EXPECT_EQ(b(64, 13), 0x5A202020u); // d = 0.789
    EXPECT_EQ(b(64, 12), 0xC8FFFFFFu); // the white ring, d = 0.805
    EXPECT_EQ(b(64, 7), 0xC8FFFFFFu);  // d = 0.898
    EXPECT_EQ(b(64, 5), 0xE0000000u);  // the black rim, d = 0.914
    EXPECT_EQ(b(64, 0), 0xE0000000u);  // d = 0.992
    EXPECT_EQ(b(0, 0), 0u);

    std::vector<uint32_t> dpad(TOUCH_DPAD_SIZE * TOUCH_DPAD_SIZE);
    touch_dpad_pixels(dpad.data());
    auto d = [&](int x, int y) { return dpad[y * TOUCH_DPAD_SIZE + x]; };
    EXPECT_EQ(d(128, 128), 0x5A202020u);
    EXPECT_EQ(d(89, 40), 0xC8FFFFFFu) << "the border of the cross";
    EXPECT_EQ(d(92, 40), 0x5A202020u);
    EXPECT_EQ(d(84, 40), 0xE0000000u) << "the black rim, five pixels outside the border";
    EXPECT_EQ(d(82, 40), 0u);
    EXPECT_EQ(d(87, 87), 0xE0000000u) << "the rim's inner corner between the arms";
    EXPECT_EQ(d(80, 80), 0u) << "between the arms";
    EXPECT_EQ(d(128, 9), 0xC8FFFFFFu);
    EXPECT_EQ(d(128, 7), 0xE0000000u);
    EXPECT_EQ(d(128, 2), 0u);
    // Arrowheads: tips 25 pixels in, 22 rows deep, widening by one per row.
    EXPECT_EQ(d(128, 25), 0xD0FFFFFFu);
    EXPECT_EQ(d(128, 24), 0x5A202020u);
    EXPECT_EQ(d(128 + 21, 46), 0xD0FFFFFFu);
    EXPECT_EQ(d(128 + 22, 46), 0x5A202020u);
    EXPECT_EQ(d(128, 230), 0xD0FFFFFFu);
    EXPECT_EQ(d(25, 128), 0xD0FFFFFFu);
    EXPECT_EQ(d(230 - 21, 128 - 21), 0xD0FFFFFFu);
    EXPECT_EQ(d(230, 127), 0x5A202020u);
    EXPECT_EQ(d(231, 128), 0x5A202020u);

    constexpr uint32_t INK = 0xFFFFFFFF, RIM = 0xFF000000;
    std::vector<uint32_t> label(TOUCH_LABEL_WIDTH * TOUCH_LABEL_HEIGHT);
    auto l = [&](int x, int y) { return label[y * TOUCH_LABEL_WIDTH + x]; };
    // "A" in blocks of 4: 20 pixels wide from x = 70, 28 tall from y = 6,
    // with a black rim one block wide round its strokes.
    touch_label_pixels("A", 4, label.data());
    EXPECT_EQ(l(70, 6), RIM);
    EXPECT_EQ(l(74, 6), INK);
    EXPECT_EQ(l(74, 2), RIM);
    EXPECT_EQ(l(74, 1), 0u);
    EXPECT_EQ(l(66, 6), RIM) << "beside the stroke below, diagonally";
    EXPECT_EQ(l(65, 6), 0u);
    EXPECT_EQ(l(70, 18), INK);
    EXPECT_EQ(l(89, 33), INK);
    EXPECT_EQ(l(90, 33), RIM);
    EXPECT_EQ(l(89, 34), RIM);
    EXPECT_EQ(l(94, 38), 0u);
    // ">>" in blocks of 3: 33 pixels wide from x = 63; row 3 fills columns 0..3,
    // row 0 only column 0. "<<" mirrors it.
    touch_label_pixels(">>", 3, label.data());
    EXPECT_EQ(l(63, 9 + 9), INK);
    EXPECT_EQ(l(63 + 11, 9 + 9), INK);
    EXPECT_EQ(l(63 + 12, 9 + 9), RIM);
    EXPECT_EQ(l(63 + 3, 9), RIM);
    EXPECT_EQ(l(63 + 6, 9), RIM);
    touch_label_pixels("<<", 3, label.data());
    EXPECT_EQ(l(63, 9 + 9), RIM);
    EXPECT_EQ(l(63 + 14, 9 + 9), INK);
    EXPECT_EQ(l(63 + 12, 9), INK);
    EXPECT_EQ(l(63 + 11, 9), RIM);
    // A letter outside the overlay's few leaves its cell empty.
    touch_label_pixels("Z", 4, label.data());
    for (uint32_t p : label)
        ASSERT_EQ(p, 0u);
}

// The overlay drawn with SDL's software renderer on a surface of its own.
struct Overlay : ::testing::Test {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    InputState saved = input;

    void open(int w, int h)
    {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        create_touch_textures(renderer);
        input.touch_visible = true;
        input.touch_buttons = 0;
    }
    void draw()
    {
        SDL_SetRenderDrawColor(renderer, (BACKGROUND >> 16) & 0xFF, (BACKGROUND >> 8) & 0xFF, BACKGROUND & 0xFF, 255);
        SDL_RenderClear(renderer);
        draw_touch_overlay(renderer, layout_16x9(surface->w, surface->h));
        SDL_RenderPresent(renderer);
    }
    uint32_t at(float x, float y) const
    {
        auto row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                     int(y) * surface->pitch);
        return row[int(x)] & 0xFFFFFF;
    }
    void TearDown() override
    {
        destroy_touch_textures();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        input = saved;
    }
};

TEST_F(Overlay, ControlsSitWhereTheLayoutPutsThem)
{
    open(1280, 720);
    const TouchLayout layout = layout_16x9(1280, 720);
    EXPECT_FLOAT_EQ(layout.pad_radius, 136.8f);
    EXPECT_FLOAT_EQ(layout.pad_x, 187.2f);
    EXPECT_FLOAT_EQ(layout.pad_y, 540.0f);
    EXPECT_NEAR(layout.buttons[TOUCH_A_INDEX].cx, 1175.6f, 1e-3f);
    EXPECT_NEAR(layout.buttons[TOUCH_A_INDEX].cy, 514.8f, 1e-3f);
    EXPECT_NEAR(layout.buttons[TOUCH_A_INDEX].radius, 61.2f, 1e-3f);
    draw();
    // A is drawn in the square (1114, 453) 122 wide: its black rim just
    // inside the top and bottom edges, the white ring inside that, nothing
    // just outside.
    EXPECT_EQ(at(1175, 451), BACKGROUND);
    EXPECT_LT(channel(at(1175, 456), 0), channel(BACKGROUND, 0));
    EXPECT_GT(channel(at(1175, 462), 0), 0x80);
    EXPECT_GT(channel(at(1175, 566), 0), 0x80);
    EXPECT_LT(channel(at(1175, 571), 0), channel(BACKGROUND, 0));
    EXPECT_EQ(at(1175, 576), BACKGROUND);
    // The d-pad's up arrow, and its dark centre.
    EXPECT_GT(channel(at(187, 540 - 0.72f * 136.8f), 0), 0x90);
    EXPECT_LT(channel(at(187, 540), 0), channel(BACKGROUND, 0));
    // Every button's ring, where the hit test presses that button.
    for (const TouchButton& b : layout.buttons) {
        const float x = b.cx, y = b.cy - 0.85f * b.radius;
        int capture = 0;
        EXPECT_EQ(touch_hit_test(x, y, layout_16x9(1280, 720), capture), b.bit);
        EXPECT_GT(channel(at(x, y), 0), channel(BACKGROUND, 0) + 0x30) << std::hex << b.bit;
        EXPECT_LT(channel(at(x, b.cy - 0.96f * b.radius), 0), channel(BACKGROUND, 0)) << std::hex << b.bit;
        EXPECT_EQ(at(x, b.cy - 1.1f * b.radius), BACKGROUND) << std::hex << b.bit;
    }
}

TEST_F(Overlay, PressedControlsAreTintedAndAHiddenOverlayDrawsNothing)
{
    open(720, 1280); // portrait: everything scales with the width
    const TouchLayout layout = layout_16x9(720, 1280);
    const TouchButton& a = layout.buttons[TOUCH_A_INDEX];
    const float R = layout.pad_radius;
    auto ring = [&] { return at(a.cx, a.cy - 0.85f * a.radius); };
    // The lit disc for up and right sits up and right of the d-pad's centre.
    auto lit = [&] { return at(layout.pad_x + 0.62f * R, layout.pad_y - 0.62f * R - 0.187f * R); };

    draw();
    EXPECT_EQ(channel(ring(), 16), channel(ring(), 0)) << "white when idle";
    EXPECT_EQ(lit(), BACKGROUND);

    input.touch_buttons = TOUCH_A | TOUCH_UP | TOUCH_RIGHT;
    draw();
    EXPECT_GT(channel(ring(), 16), channel(ring(), 0) + 0x40) << "warm when pressed";
    EXPECT_GT(channel(lit(), 16), channel(lit(), 0) + 0x40);

    input.touch_visible = false;
    draw();
    for (int y = 0; y < surface->h; y += 7)
        for (int x = 0; x < surface->w; x += 7)
            ASSERT_EQ(at(float(x), float(y)), BACKGROUND);

    input.touch_visible = true;
    destroy_touch_textures();
    draw();
    EXPECT_EQ(ring(), BACKGROUND) << "no textures, nothing drawn";
}

// Every label, its black rim included, lies within 0.8 of its button's radius:
// well inside the white ring, whatever the window's size.
TEST(TouchTextures, EachLabelFitsInsideItsButton)
{
    const char* const labels[TOUCH_BUTTON_COUNT] = {"A", "B", "START", "SELECT", "MENU", "<<", ">>"};
    std::vector<uint32_t> label(TOUCH_LABEL_WIDTH * TOUCH_LABEL_HEIGHT);
    for (auto [w, h] : {std::pair{1280, 720}, {720, 1280}, {640, 360}}) {
        const TouchLayout layout = layout_16x9(w, h);
        for (int i = 0; i < TOUCH_BUTTON_COUNT; ++i) {
            const TouchButton& b = layout.buttons[i];
            touch_label_pixels(labels[i], touch_label_block(i), label.data());
            // The texture is drawn into L x L/4 pixels from (cx - L/2, cy - L/8).
            const int L = touch_label_length(i, b.radius);
            const float left = b.cx - float(L / 2), top = b.cy - float(L / 8);
            float farthest = 0;
            for (int ty = 0; ty < TOUCH_LABEL_HEIGHT; ++ty)
                for (int tx = 0; tx < TOUCH_LABEL_WIDTH; ++tx) {
                    if (!(label[ty * TOUCH_LABEL_WIDTH + tx] >> 24))
                        continue;
                    for (int cx = 0; cx <= 1; ++cx)
                        for (int cy = 0; cy <= 1; ++cy) {
                            const float x = left + float(tx + cx) * float(L) / TOUCH_LABEL_WIDTH;
                            const float y = top + float(ty + cy) * float(L / 4) / TOUCH_LABEL_HEIGHT;
                            farthest = std::max(farthest, std::hypot(x - b.cx, y - b.cy));
                        }
                }
            EXPECT_LE(farthest, 0.8f * b.radius + 1.0f) << labels[i] << " on " << w << "x" << h;
            EXPECT_GT(farthest, 0.3f * b.radius) << labels[i] << " is still large enough to read";
        }
    }
}

// On a white scene and on a black one every control shows an edge that
// stands out: its black rim on white, its white ring on black.
TEST_F(Overlay, EveryControlStandsOutOnBrightAndDarkScenes)
{
    open(1280, 720);
    const TouchLayout layout = layout_16x9(1280, 720);
    struct Edge {
        float x, y, inward_x, inward_y, radius; // a point on the control's edge, the way in, the depth to look
    };
    std::vector<Edge> edges;
    for (const TouchButton& b : layout.buttons)
        edges.push_back({b.cx, b.cy - b.radius, 0, 1, 0.25f * b.radius});
    const float R = layout.pad_radius;
    edges.push_back({layout.pad_x, layout.pad_y - 0.94f * R, 0, 1, 0.1f * R});                     // the up arm's end
    edges.push_back({layout.pad_x - 0.3125f * R - 0.05f * R, layout.pad_y - 0.6f * R, 1, 0, 0.1f * R}); // its side
    for (uint32_t background : {0xFFFFFFu, 0x000000u}) {
        SDL_SetRenderDrawColor(renderer, (background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF, 255);
        SDL_RenderClear(renderer);
        draw_touch_overlay(renderer, layout_16x9(1280, 720));
        SDL_RenderPresent(renderer);
        for (const Edge& e : edges) {
            int darkest = 255, brightest = 0;
            for (float t = 0; t <= e.radius; t += 0.5f) {
                const int g = channel(at(e.x + e.inward_x * t, e.y + e.inward_y * t), 8);
                darkest = std::min(darkest, g);
                brightest = std::max(brightest, g);
            }
            if (background)
                EXPECT_LT(darkest, 0x90) << "on white at " << e.x << "," << e.y;
            else
                EXPECT_GT(brightest, 0x60) << "on black at " << e.x << "," << e.y;
        }
    }
}

// With the menu open the controls fade but stay where they are.
TEST_F(Overlay, ControlsFadeWhileTheMenuIsOpen)
{
    open(1280, 720);
    const TouchButton& a = layout_16x9(1280, 720).buttons[TOUCH_A_INDEX];
    const float x = a.cx, y = a.cy - 0.85f * a.radius;
    draw();
    const int shown = channel(at(x, y), 0) - channel(BACKGROUND, 0);
    menu_open();
    draw();
    const int faded = channel(at(x, y), 0) - channel(BACKGROUND, 0);
    menu_state = MenuState{};
    EXPECT_GT(shown, 0x40);
    EXPECT_GT(faded, 0);
    EXPECT_LT(faded, shown / 2);
}

// PMB_TOUCHSHOT run headless: its picture shows every control where a finger
// presses it.
TEST(TouchShot, PictureShowsEachControlWhereTheHitTestPressesIt)
{
    fs::path dir = make_temp_dir("touchshot");
    write_file(dir / "game.nes", counting_game_rom());
    ProgramRun run = run_pimbly({"--rom", "game.nes", "--screenshot", "shot.bmp"}, dir, {"PMB_TOUCHSHOT=touch.bmp"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("touch test: dpad=9 (want 9) a=16 (want 16) menu=256 (want 256)\n"), std::string::npos)
        << run.err;
    const Picture shot = read_bmp(dir / "shot.bmp");
    const Picture touch = read_bmp(dir / "touch.bmp");
    ASSERT_EQ(shot.width, 864);
    ASSERT_EQ(touch.width, TOUCH_SHOT_WIDTH);
    ASSERT_EQ(touch.height, TOUCH_SHOT_HEIGHT);

    // The 432 x 240 picture is shown three times enlarged from x = 152.
    auto beneath = [&](float x, float y) -> uint32_t {
        if (x < 152 || x >= 152 + 1296)
            return 0;
        return shot.at(int((x - 152) * 864 / 1296), int(y * 480 / 720));
    };
    auto drawn = [&](float x, float y) { return !colours_near(touch.at(int(x), int(y)), beneath(x, y), 8); };

    const TouchLayout layout = layout_16x9(TOUCH_SHOT_WIDTH, TOUCH_SHOT_HEIGHT);
    for (const TouchButton& b : layout.buttons)
        for (int k = 0; k < 8; ++k) {
            const float angle = float(k) * 0.785398f;
            const float x = b.cx + 0.85f * b.radius * std::cos(angle), y = b.cy + 0.85f * b.radius * std::sin(angle);
            int capture = 0;
            EXPECT_TRUE(drawn(x, y)) << std::hex << b.bit << " at " << std::dec << x << "," << y;
            EXPECT_EQ(touch_hit_test(x, y, layout_16x9(TOUCH_SHOT_WIDTH, TOUCH_SHOT_HEIGHT), capture), b.bit) << x << "," << y;
        }
    // The four arrowheads press their directions.
    const struct {
        float dx, dy;
        uint16_t bit;
    } arrows[] = {{0, -1, TOUCH_UP}, {0, 1, TOUCH_DOWN}, {-1, 0, TOUCH_LEFT}, {1, 0, TOUCH_RIGHT}};
    for (const auto& a : arrows) {
        const float x = layout.pad_x + 0.72f * layout.pad_radius * a.dx;
        const float y = layout.pad_y + 0.72f * layout.pad_radius * a.dy;
        int capture = 0;
        EXPECT_TRUE(drawn(x, y)) << a.bit;
        EXPECT_EQ(touch_hit_test(x, y, layout_16x9(TOUCH_SHOT_WIDTH, TOUCH_SHOT_HEIGHT), capture), a.bit);
    }
    // Far from every control the picture is untouched.
    EXPECT_FALSE(drawn(800, 300));
    EXPECT_FALSE(drawn(5, 360));
}

} // namespace

namespace {

// At every aspect, in windows of the sizes the player opens and fullscreen
// ones, no control covers the game's counters or its text, none is moved onto
// another, and each stays on the output.
TEST(TouchLayoutAreas, ControlsKeepClearOfTheCountersAndTheTextAtEveryAspect)
{
    const int widths[] = {256, 384, 432, 560};
    const std::pair<int, int> outputs[] = {{768, 720},  {1152, 720}, {1296, 720},  {1680, 720}, {1280, 720},
                                           {1920, 1080}, {2560, 1080}, {1024, 768}, {720, 1280}, {640, 360}};
    for (int width : widths)
        for (auto [w, h] : outputs) {
            const SDL_Rect picture = picture_placement(w, h, width);
            const KeepClear keep = keep_clear(picture, width);
            struct Circle {
                float x, y, r;
            };
            auto circles_of = [](const TouchLayout& layout) {
                std::vector<Circle> circles = {{layout.pad_x, layout.pad_y, layout.pad_radius}};
                for (const TouchButton& b : layout.buttons)
                    circles.push_back({b.cx, b.cy, b.radius});
                return circles;
            };
            const TouchLayout layout = touch_layout(w, h, picture, width);
            const std::vector<Circle> circles = circles_of(layout);
            // With nothing to keep clear of, every control in its own place;
            // in narrow outputs some of those touch already.
            const std::vector<Circle> own = circles_of(touch_layout(w, h, SDL_Rect{0, 0, 0, 0}, width));
            auto apart = [](const Circle& p, const Circle& q) {
                return std::hypot(p.x - q.x, p.y - q.y) >= p.r + q.r;
            };
            auto meets = [](const Circle& c, const OutputBox& box) {
                const float dx = c.x - std::clamp(c.x, box.left, box.right);
                const float dy = c.y - std::clamp(c.y, box.top, box.bottom);
                return dx * dx + dy * dy < c.r * c.r;
            };
            const std::string where = std::to_string(width) + " in " + std::to_string(w) + "x" + std::to_string(h);
            for (size_t i = 0; i < circles.size(); ++i) {
                const Circle& c = circles[i];
                EXPECT_FALSE(meets(c, keep.counters)) << where << " control " << i << " on the counters";
                EXPECT_FALSE(meets(c, keep.text)) << where << " control " << i << " on the text";
                EXPECT_TRUE(c.x - c.r >= 0 && c.y - c.r >= 0 && c.x + c.r <= float(w) && c.y + c.r <= float(h))
                    << where << " control " << i << " off the output";
                EXPECT_GT(c.r, 0.04f * layout.m) << where << " control " << i << " too small to press";
                for (size_t j = 0; j < i; ++j) {
                    if (apart(own[i], own[j])) {
                        EXPECT_TRUE(apart(c, circles[j])) << where << " " << i << " on " << j;
                    }
                }
            }
        }
}

// Where nothing is in their way the controls keep their places and sizes:
// beside a 16:9 picture in a wide output, and A, B and the d-pad beside the
// text of a 16:9 picture that fills its window; the top row moves below the
// counters only where it would cover them.
TEST(TouchLayoutAreas, ControlsMoveOnlyWhereSomethingIsInTheirWay)
{
    const TouchLayout wide = layout_16x9(1600, 720);
    EXPECT_NEAR(wide.buttons[4].cy, 0.08f * 720, 1e-3f) << "Menu beside the picture";
    EXPECT_GT(wide.buttons[6].cy, 0.08f * 720) << "Fast forward over the picture's counters moves down";

    const TouchLayout fills = layout_16x9(1296, 720);
    EXPECT_NEAR(fills.pad_radius, 0.19f * 720, 1e-3f);
    EXPECT_NEAR(fills.buttons[TOUCH_A_INDEX].radius, 0.085f * 720, 1e-3f);
    EXPECT_NEAR(fills.buttons[TOUCH_B_INDEX].cx, 1296 - 0.06f * 720 - 0.085f * 720 - 0.23f * 720, 1e-3f);
    for (int i : {4, 5, 6})
        EXPECT_GE(fills.buttons[i].cy - fills.buttons[i].radius, 24 * 3.0f) << "below the counters, " << i;

    // 4:3 filling its window: A above B at the right edge, both beside the text.
    const TouchLayout square = touch_layout(768, 720, picture_placement(768, 720, 256), 256);
    const TouchButton &a = square.buttons[TOUCH_A_INDEX], &b = square.buttons[TOUCH_B_INDEX];
    EXPECT_FLOAT_EQ(a.cx, b.cx);
    EXPECT_LT(a.cy, b.cy);
    EXPECT_GE(b.cx - b.radius, 216 * 3.0f);
    EXPECT_NEAR(b.hit_radius / b.radius, 1.35f, 1e-4f) << "a smaller button keeps its reach in proportion";
    int capture = CAPTURE_NONE;
    EXPECT_EQ(touch_hit_test(b.cx, b.cy, square, capture), TOUCH_B) << "pressed where it is drawn";
}

} // namespace
