#include "frontend/ui/shapes.h"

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
// and visit(tile, inside) for each tile not outside.
template <typename Classify, typename Visit>
void visit_tiles(const PixelBox& box, int size, Classify classify, Visit visit)
{
    for (int ty = box.top; ty <= box.bottom; ty += size)
        for (int tx = box.left; tx <= box.right; tx += size) {
            const PixelBox tile = {tx, ty, std::min(tx + size - 1, box.right), std::min(ty + size - 1, box.bottom)};
            const Tile kind = classify(tile, tile_reach(size));
            if (kind == Tile::edge && size > SMALLEST_TILE)
                visit_tiles(tile, size / 2, classify, visit);
            else if (kind != Tile::outside)
                visit(tile, kind == Tile::inside);
        }
}

// Design point of the centre of a tile.
float centre_x(const Canvas& c, const PixelBox& t) { return (0.5f * float(t.left + t.right + 1) - c.ox) / c.scale; }
float centre_y(const Canvas& c, const PixelBox& t) { return (0.5f * float(t.top + t.bottom + 1) - c.oy) / c.scale; }

// Design point of the centre of pixel (j, i).
float design_x(const Canvas& c, int j) { return (float(j) + 0.5f - c.ox) / c.scale; }
float design_y(const Canvas& c, int i) { return (float(i) + 0.5f - c.oy) / c.scale; }

// Appends the coverage of `box` to `out`. classify(tile, reach) sorts the
// tiles; value(j, i) gives the fraction of a pixel in an edge tile.
template <typename Classify, typename Value>
void collect(const Canvas& c, PixelBox box, Classify classify, Value value, Coverage& out)
{
    box = clipped(c, box);
    if (box.right < box.left || box.bottom < box.top)
        return;
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    std::vector<float> area(size_t(w) * size_t(h), 0.0f);
    visit_tiles(box, LARGEST_TILE, classify, [&](const PixelBox& t, bool inside) {
        for (int i = t.top; i <= t.bottom; ++i)
            for (int j = t.left; j <= t.right; ++j)
                area[size_t(i - box.top) * w + (j - box.left)] = inside ? 1.0f : value(j, i);
    });
    for (int i = 0; i < h; ++i) {
        const float* row = area.data() + size_t(i) * w;
        for (int j = 0; j < w;) {
            if (row[j] <= 0.0f) {
                ++j;
                continue;
            }
            const bool whole = row[j] >= 1.0f;
            CoverageRun run{box.top + i, box.left + j, 0, whole ? COVERED : int(out.values.size())};
            for (; j < w && row[j] > 0.0f && (row[j] >= 1.0f) == whole; ++j)
                if (!whole)
                    out.values.push_back(row[j]);
            run.right = box.left + j - 1;
            out.runs.push_back(run);
        }
    }
}

// The coverage of the area within `distance` grown by `grow`: half a pixel
// inside the grown edge is fully covered, half a pixel outside not at all.
template <typename Distance>
void area_coverage(const Canvas& c, const PixelBox& box, Distance distance, float grow, Coverage& out)
{
    const float s = c.scale;
    auto classify = [&](const PixelBox& t, float reach) {
        const float centre = (distance(centre_x(c, t), centre_y(c, t)) - grow) * s;
        return centre - reach >= 0.5f ? Tile::outside : centre + reach <= -0.5f ? Tile::inside : Tile::edge;
    };
    auto value = [&](int j, int i) { return clamp01(0.5f - (distance(design_x(c, j), design_y(c, i)) - grow) * s); };
    collect(c, box, classify, value, out);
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

void shape_coverage(const Canvas& canvas, const Shape& shape, float grow, Coverage& out)
{
    const float e = (shape.kind == SHAPE_CIRCLE ? shape.rx : std::max(shape.rx, shape.ry)) + grow + 2.0f;
    const float s = canvas.scale;
    const PixelBox box = {int(std::floor((shape.cx - e) * s + canvas.ox)) - 1,
                          int(std::floor((shape.cy - e) * s + canvas.oy)) - 1,
                          int(std::ceil((shape.cx + e) * s + canvas.ox)) + 1,
                          int(std::ceil((shape.cy + e) * s + canvas.oy)) + 1};
    area_coverage(canvas, box, [&](float x, float y) { return shape_distance(shape, x, y); }, grow, out);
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

void silhouette_coverage(const Canvas& canvas, float grow, Coverage& out)
{
    area_coverage(canvas, silhouette_box(canvas, 2), silhouette_distance, grow, out);
}

void rim_coverage(const Canvas& c, Coverage& out)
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
    auto value = [&](int j, int i) {
        const float x = design_x(c, j), y = design_y(c, i);
        const float k = silhouette_distance(x, y);
        if (k < -BAND || k > 0.0f)
            return 0.0f;
        // The edge faces up where the distance grows upward.
        const float e = silhouette_distance(x, y - REACH) - k;
        return e > 0.0f ? std::min((k / BAND + 1.0f) * clamp01(e) * STRENGTH, 1.0f) : 0.0f;
    };
    collect(c, box, classify, value, out);
}

namespace {

// Moves `n` pixels toward `colour` by amount(j), capped at 1: what mix()
// gives, written so that the compiler can work on several pixels at once. A
// capped amount of 1 gives the colour itself, and 0 the pixel unchanged.
template <typename Amount> void blend_span(uint32_t* pixels, int n, uint32_t colour, Amount amount)
{
    const int cr = int(channel(colour, 16)), cg = int(channel(colour, 8)), cb = int(channel(colour, 0));
    for (int j = 0; j < n; ++j) {
        const float a = std::min(amount(j), 1.0f);
        const uint32_t p = pixels[j];
        const int dr = int(channel(p, 16)), dg = int(channel(p, 8)), db = int(channel(p, 0));
        const int r = int(float(dr) + float(cr - dr) * a);
        const int g = int(float(dg) + float(cg - dg) * a);
        const int b = int(float(db) + float(cb - db) * a);
        pixels[j] = uint32_t(r << 16 | g << 8 | b);
    }
}

} // namespace

void paint_runs(const Canvas& c, const CoverageRun* first, const CoverageRun* last, const float* values, const Paint& p)
{
    int row = -1;
    uint32_t colour = 0;
    uint32_t* pixels = nullptr;
    const float alpha = p.alpha;
    for (const CoverageRun* r = first; r != last; ++r) {
        if (r->row != row) {
            row = r->row;
            colour = gradient(p, design_y(c, row));
            pixels = c.pixels + size_t(row) * size_t(c.width);
        }
        uint32_t* out = pixels + r->left;
        const int n = r->right - r->left + 1;
        if (r->value != COVERED) {
            const float* v = values + r->value;
            blend_span(out, n, colour, [&](int j) { return v[j] * alpha; });
        } else if (alpha >= 1.0f) {
            std::fill(out, out + n, colour);
        } else if (alpha > 0.0f) {
            blend_span(out, n, colour, [&](int) { return alpha; });
        }
    }
}

namespace {

void paint_coverage(Canvas& canvas, const Coverage& coverage, const Paint& paint)
{
    paint_runs(canvas, coverage.runs.data(), coverage.runs.data() + coverage.runs.size(), coverage.values.data(),
               paint);
}

} // namespace

void fill_shape(Canvas& canvas, const Shape& shape, const Paint& paint)
{
    Coverage coverage;
    shape_coverage(canvas, shape, paint.grow, coverage);
    paint_coverage(canvas, coverage, paint);
}

void fill_silhouette(Canvas& canvas, const Paint& paint)
{
    Coverage coverage;
    silhouette_coverage(canvas, paint.grow, coverage);
    paint_coverage(canvas, coverage, paint);
}

void rim_light(Canvas& canvas)
{
    Coverage coverage;
    rim_coverage(canvas, coverage);
    paint_coverage(canvas, coverage, flat_paint(0xFFFFFF));
}
