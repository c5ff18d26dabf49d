// The set-up page's two controller drawings in design units, built from
// anti-aliased shapes: the NES pad, 120 x 53, and a modern twin-stick pad,
// 150 x 100. Every button that plays an action wears that action's colour
// ring on both, and the action under the cursor blinks.
#pragma once

#include <SDL.h>

#include "frontend/text.h"

// What the drawings need to know of the page this frame.
struct PadMarks {
    int cursor;
    bool blink;
    // Whether `action`'s ring is lit white this frame.
    bool blinking(int action) const { return blink && action == cursor; }
};

void draw_nes_pad(Canvas& canvas, const PadMarks& marks);
void draw_modern_pad(Canvas& canvas, const PadMarks& marks);
