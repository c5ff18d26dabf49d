// A controller drawing worked out once for a canvas and replayed each frame.
// Where every step reaches depends only on the canvas's size, scale and
// origin; what a frame adds is which rings are lit and in what colour. So the
// distances are evaluated once. Each frame only paints the runs of pixels a
// step can still be seen in, pixels that a later fixed, opaque step covers
// whole being left to that step, and what looks the same in every frame is
// pasted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/ui/controller_pictures.h"
#include "frontend/ui/shapes.h"

struct PadPlan {
    bool built = false;
    int width = 0, height = 0;
    float scale = 0.0f, ox = 0.0f, oy = 0.0f;
    // The runs of every step that it is seen in; step k owns runs
    // step_end[k - 1] .. step_end[k] - 1.
    Coverage coverage;
    std::vector<size_t> step_end;
    // Pixels the drawing reaches that no fixed, opaque step covers: they
    // start from the picture beneath.
    std::vector<CoverageRun> beneath;
    // Pixels that such a step covers: they start from the colour they have
    // when every fixed step before the first one that can change is drawn,
    // fixed_colours[value + j - left].
    std::vector<CoverageRun> fixed;
    std::vector<uint32_t> fixed_colours;
};

// The picture beneath the drawing when the canvas holds an enlargement of it
// rather than the picture itself: canvas pixel (j, i) shows
// image[rows[i] * width + columns[j]].
struct Backdrop {
    const uint32_t* image;
    int width;
    const int* rows;
    const int* columns;
};

// Draws `steps` on `canvas`, working out `plan` anew when the canvas is not
// the one it was made for. With a backdrop the pixels beneath are taken from
// it first, so the canvas may still hold an earlier frame's drawing.
void draw_pad(Canvas& canvas, const std::vector<PadStep>& steps, const PadMarks& marks, PadPlan& plan,
              const Backdrop* backdrop);
