// The set-up page's pads are drawn from coverage worked out once per canvas,
// with hidden pixels skipped and unchanging ones pasted. Here every frame of
// a sequence is checked against the drawing rules evaluated pixel by pixel
// over the enlarged picture, so that no shortcut may change a single pixel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "frontend/ui/controller_pictures.h"
#include "frontend/ui/controller_setup.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/pad_plan.h"
#include "frontend/ui/shapes.h"
#include "render/wide_frame.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFF;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

uint32_t mix_channels(uint32_t from, uint32_t to, float amount)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float d = float((from >> shift) & 0xFF), c = float((to >> shift) & 0xFF);
        out |= uint32_t(d + (c - d) * amount) << shift;
    }
    return out;
}

// Full coverage stores the colour itself and zero coverage leaves the pixel alone, so float
// arithmetic touches partly covered pixels only.
void put(uint32_t& pixel, uint32_t colour, float coverage)
{
    if (coverage >= 1.0f)
        pixel = colour;
    else if (coverage > 0.0f)
        pixel = mix_channels(pixel, colour, coverage);
}

// Every pixel of the box (inclusive, clipped) by the coverage rule.
template <typename Distance>
void fill_box(const Canvas& c, int left, int top, int right, int bottom, Distance distance, const Paint& p)
{
    for (int i = std::max(top, 0); i <= std::min(bottom, c.height - 1); ++i)
        for (int j = std::max(left, 0); j <= std::min(right, c.width - 1); ++j) {
            // Distances are measured in design units from the pixel's centre, hence the half added
            // before the origin and scale are undone.
            const float x = (float(j) + 0.5f - c.ox) / c.scale, y = (float(i) + 0.5f - c.oy) / c.scale;
            // Distance is negative inside. An edge through the pixel's centre gives 0.5, and the
            // ramp from none to full is one canvas pixel wide at whatever scale. Alpha multiplies
            // after the clamp, so a translucent paint never reaches the opaque branch of put.
            const float coverage = clamp01(0.5f - (distance(x, y) - p.grow) * c.scale) * p.alpha;
            // The gradient runs down design rows y0 to y1 and holds the end colours beyond them.
            // From 0x30 at row 4 to 0xA0 at row 20, row 12 gives 48 + 112 * 0.5 = 104.
            const uint32_t colour = mix_channels(p.top, p.bottom, clamp01((y - p.y0) / (p.y1 - p.y0)));
            put(c.pixels[size_t(i) * c.width + j], colour, coverage);
        }
}

void slow_shape(const Canvas& c, const Shape& shape, const Paint& p)
{
    // The box only limits the work, so it must never cut off a partly covered pixel: grow counts
    // towards the reach, with two units to spare. A circle at cx 14 with radius 4 and grow 2.6
    // reaches 8.6; at scale 4.5 and ox 7 its left side is 31.3, so the scan starts at 30.
    const float e = (shape.kind == SHAPE_CIRCLE ? shape.rx : std::max(shape.rx, shape.ry)) + p.grow + 2.0f;
    const float s = c.scale;
    fill_box(c, int(std::floor((shape.cx - e) * s + c.ox)) - 1, int(std::floor((shape.cy - e) * s + c.oy)) - 1,
             int(std::ceil((shape.cx + e) * s + c.ox)) + 1, int(std::ceil((shape.cy + e) * s + c.oy)) + 1,
             [&](float x, float y) { return shape_distance(shape, x, y); }, p);
}

void slow_silhouette(const Canvas& c, const Paint& p)
{
    const float s = c.scale;
    fill_box(c, int(c.ox) - 2, int(8 * s + c.oy) - 2, int(150 * s + c.ox) + 2, int(100 * s + c.oy) + 2,
             silhouette_distance, p);
}

void slow_rim(const Canvas& c)
{
    const float s = c.scale;
    for (int i = std::max(int(8 * s + c.oy), 0); i <= std::min(int(60 * s + c.oy), c.height - 1); ++i)
        for (int j = std::max(int(c.ox), 0); j <= std::min(int(150 * s + c.ox), c.width - 1); ++j) {
            const float x = (float(j) + 0.5f - c.ox) / s, y = (float(i) + 0.5f - c.oy) / s;
            const float k = silhouette_distance(x, y);
            // Only a band 2.2 units deep just inside the outline is lit, strongest at the outline
            // and fading to nothing at the band's inner side.
            if (k < -2.2f || k > 0.0f)
                continue;
            // Compares with the point 0.8 units higher. If that is nearer the outside, this is an
            // upper edge; along lower edges e is negative and nothing is drawn. With k at -1.1 and
            // e at 0.8 the white goes in at 0.5 * 0.8 * 0.22 = 0.088.
            const float e = silhouette_distance(x, y - 0.8f) - k;
            if (e > 0.0f)
                put(c.pixels[size_t(i) * c.width + j], WHITE, (k / 2.2f + 1.0f) * clamp01(e) * 0.22f);
        }
}

// Paints the steps strictly in order, each over the last, with no memory between calls. It borrows
// step_paint, the distance functions and the text drawing from the program, so it is independent
// in how it visits and blends pixels, not in those rules.
void slow_pad(const Canvas& c, const std::vector<PadStep>& steps, const PadMarks& marks)
{
    for (const PadStep& step : steps) {
        Paint paint;
        if (!step_paint(step, marks, paint))
            continue;
        Canvas at = c;
        switch (step.kind) {
        case StepKind::shape: slow_shape(c, step.shape, paint); break;
        case StepKind::silhouette:
            // The drop is in design units. It moves a copy of the canvas, so the next step starts
            // from the pad's own origin again.
            at.oy += step.drop * c.scale;
            slow_silhouette(at, paint);
            break;
        case StepKind::rim: slow_rim(c); break;
        // Text takes its colour from paint.top alone and its size from rx; the gradient, grow and
        // alpha are not passed on.
        case StepKind::text: draw_scaled_text(at, step.shape.cx, step.shape.cy, step.text, paint.top, step.shape.rx);
        }
    }
}

struct Frame {
    int cursor;
    uint32_t now_ms; // the blink is on from 250 to 499
    // Applied to freshly reset settings, so a frame's changes do not carry over to the next.
    void (*settle)(Settings&);
    bool new_rows; // a few rows of the picture beneath change
};

struct PadDrawing : ::testing::Test {
    std::vector<uint8_t> chr = std::vector<uint8_t>(0x9800);
    // Copied when the fixture is built, before SetUp points the global at chr. TearDown must put
    // it back, since chr dies with the fixture.
    RomImage saved_rom = rom_image;

    void SetUp() override
    {
        // Glyphs with holes, so the text shows what lies beneath it.
        for (size_t i = 0; i < chr.size(); ++i)
            chr[i] = uint8_t(i * 37 + 11);
        rom_image.chr = chr.data();
        rom_image.chr_size = chr.size();
        settings = Settings{};
        menu_state = MenuState{};
    }
    void TearDown() override
    {
        rom_image = saved_rom;
        settings = Settings{};
        menu_state = MenuState{};
    }
};

TEST_F(PadDrawing, EveryFrameMatchesTheRulesPixelByPixel)
{
    // The order matters: neighbouring frames differ in blink, cursor, buttons or picture, so
    // anything kept from the frame before must be noticed as stale. The last frame repeats the
    // first to check the way back.
    const Frame sequence[] = {
        {0, 0, [](Settings&) {}, false},
        {0, 250, [](Settings&) {}, false},
        {3, 250, [](Settings&) {}, false},
        // Start and Jump both on A: A wears Jump's ring and blinks for it only.
        {2, 260, [](Settings& s) { s.pad_start = s.pad_jump; }, true},
        {0, 270, [](Settings& s) { s.pad_start = s.pad_jump; }, false},
        // Actions on the shoulders, the guide button, a d-pad direction and no button.
        {4, 280, [](Settings& s) {
             s.pad_jump = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
             s.pad_pickup = SDL_CONTROLLER_BUTTON_GUIDE;
             s.pad_menu = SDL_CONTROLLER_BUTTON_DPAD_UP;
             s.pad_rewind = 99;
         }, true},
        {1, 290, [](Settings& s) { s.pad_pickup = SDL_CONTROLLER_BUTTON_RIGHTSTICK; }, false},
        {0, 0, [](Settings&) {}, false},
    };
    struct Case {
        int width, factor;
        bool whole_sequence;
    };
    // Factors 2 and 3 take the enlarging path below, 4 and 6 the path at the picture's own size.
    // One case of each runs the whole sequence.
    const Case cases[] = {
        {432, 2, true}, {256, 6, true}, {256, 3, false}, {384, 2, false}, {560, 4, false}, {432, 4, false},
    };
    for (const Case& k : cases) {
        wide_frame.width = k.width;
        const int n = k.factor * k.width, h = k.factor * 240;
        std::vector<uint32_t> image(size_t(n) * h);
        // Scrambled colours make neighbouring pixels differ, so one copied from the wrong place
        // shows up.
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = uint32_t(i * 2654435761u >> 8) & 0xFFFFFF;
        const int frames = k.whole_sequence ? int(std::size(sequence)) : 1;
        for (int f = 0; f < frames; ++f) {
            const Frame& frame = sequence[f];
            settings = Settings{};
            frame.settle(settings);
            menu_state.setup_cursor = frame.cursor;
            // Flips one bit per channel in three full rows, starting a third of the way down. The
            // second frame that asks for this flips them back, so the picture is then the original
            // again.
            if (frame.new_rows)
                for (int i = 0; i < n * 3; ++i)
                    image[size_t(n) * (h / 3) + i] ^= 0x404040;

            std::vector<uint32_t> shown = image;
            int width = n, height = h;
            // Draws on a copy, leaving image untouched as the source for the slow version. Width
            // and height go in as the picture's size and are expected back as the canvas size.
            const uint32_t* fast = draw_setup_pictures(shown.data(), width, height, frame.now_ms);

            // The same frame the slow way: the enlargement, then both pads.
            const bool enlarged = k.factor <= 3;
            // Up to factor 3 the canvas is four times the base size: 432 at factor 2 goes from
            // 864x480 to 1728x960.
            const int cw = enlarged ? 4 * k.width : n, ch = enlarged ? 960 : h;
            ASSERT_EQ(width, cw);
            ASSERT_EQ(height, ch);
            std::vector<uint32_t> slow(size_t(cw) * ch);
            // Nearest source pixel, rounded down. From 720 rows to 960, canvas rows 0 to 3 read
            // source rows 0, 0, 1 and 2; at equal sizes this is a plain copy.
            for (int i = 0; i < ch; ++i)
                for (int j = 0; j < cw; ++j)
                    slow[size_t(i) * cw + j] =
                        image[size_t(int64_t(h) * i / ch) * n + size_t(int64_t(n) * j / cw)];
            const SetupLayout l = setup_layout(k.width);
            // u is canvas pixels per unit of the base picture, and s is canvas pixels per unit of
            // pad design.
            const float u = float(cw / k.width), s = l.m * u;
            const PadMarks marks{frame.cursor, (frame.now_ms / 250) % 2 == 1};
            slow_pad({slow.data(), cw, ch, s, float(l.ox) * u, (24 * l.m + 30) * u}, nes_pad_steps(), marks);
            slow_pad({slow.data(), cw, ch, s, (140 * l.m + float(l.ox)) * u, 26 * u}, modern_pad_steps(), marks);

            int wrong = 0, first = -1;
            for (size_t i = 0; i < slow.size(); ++i)
                if (fast[i] != slow[i] && wrong++ == 0)
                    first = int(i);
            // The message is evaluated only on failure, when first is a real index rather than -1.
            EXPECT_EQ(wrong, 0) << "width " << k.width << " factor " << k.factor << " frame " << f << ": first at ("
                                << first % cw << ", " << first / cw << ") " << std::hex << fast[first] << " not "
                                << slow[first];
        }
    }
}

// A small drawing with what the pads happen not to have: text that a later
// opaque shape partly hides, a ring between fixed steps, a translucent step
// after an opaque one. Drawn again and again over the same canvas, each
// frame taking the picture beneath from the backdrop.
TEST_F(PadDrawing, ASmallDrawingOverAnEarlierFrameMatchesTheRules)
{
    auto step = [](StepKind kind, Shape shape, Paint paint, const char* text = nullptr, int action = -1,
                   bool blink = false) { return PadStep{kind, shape, paint, 0.0f, text, action, -1, blink}; };
    // The two ring steps share a shape and differ in alpha and blink. The blue box starts at x 28
    // and so covers part of the text centred near 27.
    const std::vector<PadStep> steps = {
        step(StepKind::shape, {SHAPE_BOX, 20, 12, 18, 9, 2}, {0.0f, 0x303030, 0xA0A0A0, 4, 20, 1.0f}),
        step(StepKind::shape, {SHAPE_CIRCLE, 14, 12, 4, 4, 0}, flat_paint(WHITE, 0.95f, 2.6f), nullptr, 0),
        step(StepKind::shape, {SHAPE_CIRCLE, 14, 12, 4, 4, 0}, flat_paint(WHITE, 1.0f, 2.6f), nullptr, 0, true),
        step(StepKind::shape, {SHAPE_CIRCLE, 14, 12.5f, 4, 4, 0}, flat_paint(0x000000, 0.55f, 0.6f)),
        step(StepKind::text, {SHAPE_BOX, 27, 12, 6, 6, 0}, flat_paint(0xE02020), "AB"),
        step(StepKind::shape, {SHAPE_BOX, 31, 12, 3, 5, 1}, flat_paint(0x2060E0)),
        step(StepKind::shape, {SHAPE_ELLIPSE, 20, 8, 12, 3, 0}, flat_paint(WHITE, 0.3f)),
    };
    const int w = 200, h = 120;
    std::vector<uint32_t> image(size_t(w) * h);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint32_t(i * 2654435761u >> 8) & 0xFFFFFF;
    std::vector<int> rows(h), columns(w);
    for (int i = 0; i < h; ++i)
        rows[i] = i;
    for (int j = 0; j < w; ++j)
        columns[j] = j;
    // Rows and columns map to themselves, so the backdrop is the picture at its own size.
    const Backdrop backdrop{image.data(), w, rows.data(), columns.data()};

    // The canvas and the plan outlive the loop on purpose: each draw finds the previous frame's
    // pixels and must replace them from the backdrop, while the slow version restarts from a clean
    // picture.
    std::vector<uint32_t> fast = image;
    PadPlan plan;
    // The blink comes on, the cursor moves away, then returns, so marks must both appear and
    // vanish.
    const PadMarks frames[] = {{0, false}, {0, true}, {1, true}, {0, true}};
    for (const PadMarks& marks : frames) {
        Canvas canvas{fast.data(), w, h, 4.5f, 7.0f, 3.0f};
        draw_pad(canvas, steps, marks, plan, &backdrop);
        std::vector<uint32_t> slow = image;
        slow_pad({slow.data(), w, h, 4.5f, 7.0f, 3.0f}, steps, marks);
        int wrong = 0;
        for (size_t i = 0; i < slow.size(); ++i)
            wrong += fast[i] != slow[i];
        EXPECT_EQ(wrong, 0) << "cursor " << marks.cursor << " blink " << marks.blink;
    }
}

} // namespace
