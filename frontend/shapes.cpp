#include "frontend/shapes.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels are visited in square tiles. One distance at a tile's centre tells
// whether the whole tile is outside the shape or wholly covered, because no
// distance here changes faster than the distance to its centre does. A tile
// on an edge is split in four down to the smallest size, and only those pay
// for a distance per pixel.
constexpr int LARGEST_TILE = 16;
constexpr int SMALLEST_TILE = 4;

// How far in pixels a tile's pixels may lie from its centre: half its
// diagonal, plus a pixel of slack for rounding.
float tile_reach(int size) { return float(size) * 0.70710678f + 1.0f; }

enum class Tile { outside, inside, edge };

float clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

float smin(float a, float b, float k)
{
    const float h = clamp01(0.5f + 0.5f * (b - a) / k);
    return b + (a - b) * h - k * h * (1.0f - h);
}

float ellipse_distance(float dx, float dy, float rx, float ry)
{
    return (std::sqrt(dx * dx / (rx * rx) + dy * dy / (ry * ry)) - 1.0f) * std::min(rx, ry);
}

uint32_t channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

} // namespace

uint32_t mix(uint32_t from, uint32_t to, float amount)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float d = float(channel(from, shift)), c = float(channel(to, shift));
        out |= uint32_t(d + (c - d) * amount) << shift;
    }
    return out;
}

namespace {

// The gradient's colour at design row y.
uint32_t gradient(const Paint& p, float y) { return mix(p.top, p.bottom, clamp01((y - p.y0) / (p.y1 - p.y0))); }

struct PixelBox {
    int left, top, right, bottom; // inclusive
};

PixelBox clipped(const Canvas& c, PixelBox box)
{
    return {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, c.width - 1),
            std::min(box.bottom, c.height - 1)};
}

// Calls classify(tile, reach) for each tile of `box`, splitting edge tiles,
// and paint(tile, inside) for each tile not outside.
template <typename Classify, typename Paint>
void visit_tiles(const PixelBox& box, int size, Classify classify, Paint paint)
{
    for (int ty = box.top; ty <= box.bottom; ty += size)
        for (int tx = box.left; tx <= box.right; tx += size) {
            const PixelBox tile = {tx, ty, std::min(tx + size - 1, box.right), std::min(ty + size - 1, box.bottom)};
            const Tile kind = classify(tile, tile_reach(size));
            if (kind == Tile::edge && size > SMALLEST_TILE)
                visit_tiles(tile, size / 2, classify, paint);
            else if (kind != Tile::outside)
                paint(tile, kind == Tile::inside);
        }
}

// Design point of the centre of a tile.
float centre_x(const Canvas& c, const PixelBox& t) { return (0.5f * float(t.left + t.right + 1) - c.ox) / c.scale; }
float centre_y(const Canvas& c, const PixelBox& t) { return (0.5f * float(t.top + t.bottom + 1) - c.oy) / c.scale; }

// Paints every pixel of `box` by its coverage: half a pixel inside the grown
// edge is fully covered, half a pixel outside not at all.
template <typename Distance> void fill_area(Canvas& c, PixelBox box, Distance distance, const Paint& p)
{
    const float s = c.scale, inv = 1.0f / s;
    auto classify = [&](const PixelBox& t, float reach) {
        const float centre = (distance(centre_x(c, t), centre_y(c, t)) - p.grow) * s;
        return centre - reach >= 0.5f ? Tile::outside : centre + reach <= -0.5f ? Tile::inside : Tile::edge;
    };
    auto paint = [&](const PixelBox& t, bool covered) {
        for (int i = t.top; i <= t.bottom; ++i) {
            const float y = (float(i) + 0.5f - c.oy) * inv;
            const uint32_t colour = gradient(p, y);
            uint32_t* row = c.pixels + i * c.width;
            for (int j = t.left; j <= t.right; ++j) {
                float coverage = p.alpha;
                if (!covered)
                    coverage *= clamp01(0.5f - (distance((float(j) + 0.5f - c.ox) * inv, y) - p.grow) * s);
                if (coverage >= 1.0f)
                    row[j] = colour;
                else if (coverage > 0.0f)
                    row[j] = mix(row[j], colour, coverage);
            }
        }
    };
    visit_tiles(clipped(c, box), LARGEST_TILE, classify, paint);
}

PixelBox silhouette_box(const Canvas& c, int margin)
{
    return {int(c.ox) - margin, int(8.0f * c.scale + c.oy) - margin, int(150.0f * c.scale + c.ox) + margin,
            int(100.0f * c.scale + c.oy) + margin};
}

} // namespace

float shape_distance(const Shape& shape, float x, float y)
{
    const float dx = x - shape.cx, dy = y - shape.cy;
    switch (shape.kind) {
    case SHAPE_CIRCLE: return std::sqrt(dx * dx + dy * dy) - shape.rx;
    case SHAPE_BOX: {
        const float c = shape.corner;
        const float qx = std::fabs(dx) - shape.rx + c, qy = std::fabs(dy) - shape.ry + c;
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(0.0f, std::max(qx, qy)) - c;
    }
    default: return ellipse_distance(dx, dy, shape.rx, shape.ry);
    }
}

void fill_shape(Canvas& canvas, const Shape& shape, const Paint& paint)
{
    const float e = (shape.kind == SHAPE_CIRCLE ? shape.rx : std::max(shape.rx, shape.ry)) + paint.grow + 2.0f;
    const float s = canvas.scale;
    const PixelBox box = {int(std::floor((shape.cx - e) * s + canvas.ox)) - 1,
                          int(std::floor((shape.cy - e) * s + canvas.oy)) - 1,
                          int(std::ceil((shape.cx + e) * s + canvas.ox)) + 1,
                          int(std::ceil((shape.cy + e) * s + canvas.oy)) + 1};
    fill_area(canvas, box, [&](float x, float y) { return shape_distance(shape, x, y); }, paint);
}

float silhouette_distance(float x, float y)
{
    const float qx = std::fabs(x - 75.0f) - 40.0f, qy = std::fabs(y - 31.0f) - 2.0f;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    const float body = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - 17.0f;

    // The grips are ellipses of half-axes 30 and 17 tilted about 24 degrees
    // outward, mirror images of each other.
    const float cos_t = 0.913089f, sin_t = 0.40776f;
    float px = x - 31.0f, py = y - 62.0f;
    const float left = ellipse_distance(cos_t * py - sin_t * px, cos_t * px + sin_t * py, 30.0f, 17.0f);
    px = x - 119.0f;
    const float right = ellipse_distance(sin_t * px + cos_t * py, cos_t * px - sin_t * py, 30.0f, 17.0f);
    const float centre = ellipse_distance(x - 75.0f, y - 44.0f, 46.0f, 20.0f);
    const float notch = ellipse_distance(x - 75.0f, y - 96.0f, 32.0f, 27.0f);

    const float joined = smin(smin(smin(body, left, 9.0f), right, 9.0f), centre, 6.0f);
    return -smin(-joined, notch, 5.0f);
}

void fill_silhouette(Canvas& canvas, const Paint& paint)
{
    fill_area(canvas, silhouette_box(canvas, 2), silhouette_distance, paint);
}

void rim_light(Canvas& c)
{
    constexpr float BAND = 2.2f, STRENGTH = 0.22f, REACH = 0.8f;
    PixelBox box = silhouette_box(c, 0);
    box.bottom = int(60.0f * c.scale + c.oy);
    const float inv = 1.0f / c.scale;
    // Only the band just inside the edge is lit.
    auto classify = [&](const PixelBox& t, float reach) {
        const float centre = silhouette_distance(centre_x(c, t), centre_y(c, t));
        return centre - reach * inv > 0.0f || centre + reach * inv < -BAND ? Tile::outside : Tile::edge;
    };
    auto paint = [&](const PixelBox& t, bool) {
        for (int i = t.top; i <= t.bottom; ++i) {
            const float y = (float(i) + 0.5f - c.oy) * inv;
            uint32_t* row = c.pixels + i * c.width;
            for (int j = t.left; j <= t.right; ++j) {
                const float x = (float(j) + 0.5f - c.ox) * inv;
                const float k = silhouette_distance(x, y);
                if (k < -BAND || k > 0.0f)
                    continue;
                // The edge faces up where the distance grows upward.
                const float e = silhouette_distance(x, y - REACH) - k;
                if (e > 0.0f)
                    row[j] = mix(row[j], 0xFFFFFF, std::min((k / BAND + 1.0f) * clamp01(e) * STRENGTH, 1.0f));
            }
        }
    };
    visit_tiles(clipped(c, box), LARGEST_TILE, classify, paint);
}
