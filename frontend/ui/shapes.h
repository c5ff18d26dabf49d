// Anti-aliased vector shapes painted on a canvas in design units, with a
// vertical colour gradient: the controller drawings of the set-up page are
// built from them.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/ui/text.h"

enum : int { SHAPE_CIRCLE = 0, SHAPE_BOX = 1, SHAPE_ELLIPSE = 2 };

// Circle: radius rx. Rounded box: half-size (rx, ry), corner radius `corner`.
// Ellipse: radii (rx, ry).
struct Shape {
    int kind;
    float cx, cy;
    float rx, ry;
    float corner;
};

// How a shape is painted: grown by `grow` design units, coloured from `top`
// at design row y0 to `bottom` at y1, at opacity `alpha`. A flat colour is
// top == bottom with y0 0 and y1 1.
struct Paint {
    float grow;
    uint32_t top, bottom;
    float y0, y1;
    float alpha;
};

inline Paint flat_paint(uint32_t colour, float alpha = 1.0f, float grow = 0.0f)
{
    return {grow, colour, colour, 0.0f, 1.0f, alpha};
}

// Each channel moved from `from` toward `to` by `amount` (0..1), truncated:
// how a partly covered pixel takes a shape's colour.
uint32_t mix(uint32_t from, uint32_t to, float amount);

// Signed distance in design units from (x, y) to the shape's edge, negative
// inside. For ellipses an approximation that never overstates the distance.
float shape_distance(const Shape& shape, float x, float y);

// The modern controller's body outline, 150 x 100 design units: a rounded
// body smoothly joined to two tilted grips and a centre bulge, with the notch
// between the grips cut away.
float silhouette_distance(float x, float y);

// Pixels of one canvas row that a fill reaches, `left` to `right` inclusive:
// all wholly when `value` is COVERED, otherwise pixel j by the fraction
// values[value + j - left] (above 0, below 1).
struct CoverageRun {
    int row, left, right;
    int value;
};
constexpr int COVERED = -1;

// Where a fill reaches on a canvas, row by row, left to right. It depends
// only on the shape and the canvas's size, scale and origin, so it can be
// worked out once and painted many times.
struct Coverage {
    std::vector<CoverageRun> runs;
    std::vector<float> values;
};

// Append to `out` the coverage of `shape` grown by `grow`, of the silhouette
// grown by `grow`, or the strength of the silhouette's rim light.
void shape_coverage(const Canvas& canvas, const Shape& shape, float grow, Coverage& out);
void silhouette_coverage(const Canvas& canvas, float grow, Coverage& out);
void rim_coverage(const Canvas& canvas, Coverage& out);

// Paints runs [first, last) of a coverage whose fractions are `values` in
// `paint`'s colours at its alpha.
void paint_runs(const Canvas& canvas, const CoverageRun* first, const CoverageRun* last, const float* values,
                const Paint& paint);

void fill_shape(Canvas& canvas, const Shape& shape, const Paint& paint);
void fill_silhouette(Canvas& canvas, const Paint& paint);

// Lightens the upper inside edge of the silhouette, as if lit from above.
void rim_light(Canvas& canvas);
