// The set-up page's two controller drawings in design units, built from
// anti-aliased shapes: the NES pad, 120 x 53, and a modern twin-stick pad,
// 150 x 100. Every button that plays an action wears that action's colour
// ring on both, and the action under the cursor blinks.
#pragma once

#include <vector>

#include "frontend/ui/shapes.h"
#include "frontend/ui/text.h"

// What the drawings need to know of the page this frame.
struct PadMarks {
    int cursor;
    bool blink;
    // Whether `action`'s ring is lit white this frame.
    bool blinking(int action) const { return blink && action == cursor; }
};

enum class StepKind { shape, silhouette, rim, text };

// One step of a drawing, in drawing order. Text is centred on the shape's
// centre, rx design units tall, in the paint's top colour; the silhouette is
// drawn with its origin moved `drop` design units down.
struct PadStep {
    StepKind kind;
    Shape shape;
    Paint paint;
    float drop;
    const char* text;
    // A ring belongs to an action, named directly or as the controller button
    // that plays it, and is drawn only while there is one; a blink ring only
    // while its action blinks. Other steps have neither.
    int action, button;
    bool blink;
};

const std::vector<PadStep>& nes_pad_steps();
const std::vector<PadStep>& modern_pad_steps();

// How `step` is painted this frame, or false when it is not drawn.
bool step_paint(const PadStep& step, const PadMarks& marks, Paint& paint);

// Whether a step looks the same whatever the settings, cursor and blink.
inline bool step_is_fixed(const PadStep& step) { return step.action < 0 && step.button < 0; }
