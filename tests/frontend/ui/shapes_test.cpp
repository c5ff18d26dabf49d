#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/ui/shapes.h"

namespace {

constexpr uint32_t MARK = 0x123456;
constexpr uint32_t RED = 0xFF0000;

struct Board {
    int width, height;
    std::vector<uint32_t> pixels;
    Canvas canvas;
    Board(int w, int h, float scale, float ox, float oy, uint32_t fill = MARK)
        : width(w), height(h), pixels(size_t(w) * h, fill), canvas{pixels.data(), w, h, scale, ox, oy}
    {
    }
    // The pixel whose centre is nearest design point (x, y).
    uint32_t at(float x, float y) const
    {
        return pixels[int(y * canvas.scale + canvas.oy) * width + int(x * canvas.scale + canvas.ox)];
    }
};

int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

TEST(Shapes, EachKindCoversItsInsideLeavesItsOutsideAndSmoothsItsEdge)
{
    const Shape shapes[] = {
        {SHAPE_CIRCLE, 20, 15, 8, 8, 0},
        {SHAPE_BOX, 20, 15, 12, 6, 2},
        {SHAPE_ELLIPSE, 20, 15, 12, 5, 0},
    };
    for (const Shape& shape : shapes) {
        // Half a pixel off the grid, so the right edge runs through pixel centres.
        Board b(160, 120, 4.0f, 0.5f, 0.0f, 0x000000);
        fill_shape(b.canvas, shape, flat_paint(RED));
        EXPECT_EQ(b.at(20, 15), RED) << shape.kind;
        EXPECT_EQ(b.at(20 + shape.rx - 1, 15), RED) << shape.kind;
        EXPECT_EQ(b.at(20 + shape.rx + 1, 15), 0u) << shape.kind;
        EXPECT_EQ(b.at(20, 15 + shape.ry + 1), 0u) << shape.kind;
        // Across the right edge the red falls off over about one pixel.
        const int y = int(15 * 4.0f), edge = int((20 + shape.rx) * 4.0f);
        int partial = 0;
        for (int x = edge - 2; x <= edge + 2; ++x) {
            const int red = channel(b.pixels[y * 160 + x], 16);
            partial += red > 0 && red < 255;
            if (x > edge - 2) {
                EXPECT_LE(red, channel(b.pixels[y * 160 + x - 1], 16)) << shape.kind << " at " << x;
            }
        }
        EXPECT_GE(partial, 1) << shape.kind;
    }
}

TEST(Shapes, GradientGrowAndAlpha)
{
    Board b(160, 160, 4.0f, 0.0f, 0.0f, 0x000000);
    // Black at design row 10, white at row 30; beyond them the end colours.
    fill_shape(b.canvas, {SHAPE_BOX, 20, 20, 15, 15, 0}, {0.0f, 0x000000, 0xFFFFFF, 10, 30, 1.0f});
    EXPECT_EQ(b.at(20, 6), 0x000000u);
    EXPECT_EQ(b.at(20, 34), 0xFFFFFFu);
    const int mid = channel(b.at(20, 20), 8);
    EXPECT_GT(mid, 110);
    EXPECT_LT(mid, 145);

    // Grown by 3 units the circle reaches 2 units beyond its radius.
    Board g(160, 160, 4.0f, 0.0f, 0.0f, 0x000000);
    fill_shape(g.canvas, {SHAPE_CIRCLE, 20, 20, 8, 8, 0}, flat_paint(RED));
    EXPECT_EQ(g.at(30, 20), 0u);
    fill_shape(g.canvas, {SHAPE_CIRCLE, 20, 20, 8, 8, 0}, flat_paint(RED, 1.0f, 3.0f));
    EXPECT_EQ(g.at(30, 20), RED);

    // Half opacity goes half way from what is there to the colour.
    Board a(160, 160, 4.0f, 0.0f, 0.0f, 0x204060);
    fill_shape(a.canvas, {SHAPE_CIRCLE, 20, 20, 8, 8, 0}, flat_paint(0xA0C0E0, 0.5f));
    EXPECT_EQ(a.at(20, 20), 0x6080A0u);
}

// The fill skips whole blocks of pixels it can prove untouched or fully
// covered; it must paint what a pixel-by-pixel fill paints.
TEST(Shapes, FillMatchesThePixelByPixelRule)
{
    struct Case {
        Shape shape;
        bool silhouette;
        float scale, ox, oy, grow, alpha;
    };
    const Case cases[] = {
        {{SHAPE_CIRCLE, 30, 20, 9.6f, 9.6f, 0}, false, 4.48f, 3.3f, 7.7f, 0.0f, 1.0f},
        {{SHAPE_CIRCLE, 5, 5, 2.2f, 2.2f, 0}, false, 6.72f, -3.0f, 1.5f, 2.6f, 0.95f},
        {{SHAPE_BOX, 40, 25, 20, 4.5f, 4.5f}, false, 3.2f, 10.1f, 0.4f, 0.0f, 1.0f},
        {{SHAPE_BOX, 30, 26, 60, 26, 3}, false, 2.0f, 0.0f, 0.0f, 0.9f, 0.5f},
        {{SHAPE_ELLIPSE, 40, 22, 40, 7, 0}, false, 4.48f, 0.5f, 0.5f, 0.0f, 0.05f},
        {{}, true, 4.48f, 12.0f, 9.0f, 0.6f, 0.55f},
        {{}, true, 2.56f, 0.0f, -20.0f, 0.0f, 1.0f},
    };
    for (const Case& k : cases) {
        const Paint paint = {k.grow, 0x3C3F45, 0xD0E0F0, 12, 40, k.alpha};
        Board fast(720, 480, k.scale, k.ox, k.oy);
        Board slow(720, 480, k.scale, k.ox, k.oy);
        for (size_t i = 0; i < fast.pixels.size(); ++i)
            fast.pixels[i] = slow.pixels[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
        if (k.silhouette)
            fill_silhouette(fast.canvas, paint);
        else
            fill_shape(fast.canvas, k.shape, paint);

        int painted = 0, wrong = 0;
        for (int i = 0; i < slow.height; ++i)
            for (int j = 0; j < slow.width; ++j) {
                const float x = (float(j) + 0.5f - k.ox) / k.scale, y = (float(i) + 0.5f - k.oy) / k.scale;
                const float d = k.silhouette ? silhouette_distance(x, y) : shape_distance(k.shape, x, y);
                const float coverage = std::clamp(0.5f - (d - k.grow) * k.scale, 0.0f, 1.0f) * k.alpha;
                uint32_t& p = slow.pixels[i * slow.width + j];
                const float f = std::clamp((y - 12.0f) / 28.0f, 0.0f, 1.0f);
                uint32_t colour = 0, out = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    const float t = float(channel(0x3C3F45, shift)), b = float(channel(0xD0E0F0, shift));
                    colour |= uint32_t(t + (b - t) * f) << shift;
                }
                for (int shift = 0; shift < 24; shift += 8) {
                    const float dst = float(channel(p, shift)), c = float(channel(colour, shift));
                    out |= uint32_t(dst + (c - dst) * coverage) << shift;
                }
                if (coverage >= 1.0f)
                    p = colour;
                else if (coverage > 0.0f)
                    p = out;
                painted += coverage > 0.0f;
                // A last-bit difference in the distance may move a channel by one.
                const uint32_t q = fast.pixels[i * slow.width + j];
                for (int shift = 0; shift < 24; shift += 8)
                    wrong += std::abs(channel(q, shift) - channel(p, shift)) > 1;
            }
        EXPECT_GT(painted, 50) << "case " << (&k - cases);
        EXPECT_EQ(wrong, 0) << "case " << (&k - cases);
    }
}

TEST(Shapes, SilhouetteHasBodyAndGripsAndTheNotchBetweenThemCutAway)
{
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {75, 31, true},   // body
        {31, 62, true},   // left grip
        {119, 62, true},  // right grip
        {75, 52, true},   // centre bulge
        {75, 80, false},  // the notch between the grips
        {75, 3, false},   // above the body
        {2, 20, false},   // beside it
        {148, 20, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(silhouette_distance(c.x, c.y) < 0.0f, c.inside) << c.x << "," << c.y;
    // Mirror images left and right.
    EXPECT_NEAR(silhouette_distance(20, 70), silhouette_distance(130, 70), 1e-3f);
}

TEST(Shapes, RimLightBrightensOnlyTheTopInsideEdge)
{
    Board b(720, 480, 4.0f, 20.0f, 20.0f, 0x101010);
    rim_light(b.canvas);
    // The body's top edge is at about y = 12 above its middle.
    const float top = [] {
        float y = 0;
        while (silhouette_distance(75, y) > 0.0f)
            y += 0.05f;
        return y;
    }();
    EXPECT_GT(channel(b.at(75, top + 0.5f), 0), 0x10);
    EXPECT_EQ(b.at(75, top + 6), 0x101010u);   // deep inside
    EXPECT_EQ(b.at(75, top - 1), 0x101010u);   // outside
    EXPECT_EQ(b.at(31, 78), 0x101010u);        // a lower edge is never lit
}

} // namespace
