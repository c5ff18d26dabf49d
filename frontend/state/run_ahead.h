// Run-ahead: the picture shown comes from a few frames beyond the running
// game, run with the held buttons and then undone, which hides the game's
// own delay between reading a button and showing its effect.
#pragma once

#include <cstdint>

#include "frontend/shell/frame_pacing.h"

constexpr int RUNAHEAD_MAX = 2;

// Keeps everything a frame changes, then runs `frames` hidden frames (none
// for 0) on the running Console with `buttons` held. Their sound is never
// handed on: `end_run_ahead` drops it with the rest.
void run_ahead(int frames, uint8_t buttons);

// Puts the running game back exactly as `run_ahead` found it, its held
// buttons too; nothing when no hidden frame ran.
void end_run_ahead();

// How one displayed picture runs ahead: hidden frames, and the buttons held in them.
struct AheadView {
    int frames = 0;
    uint8_t buttons = 0;
    friend bool operator==(const AheadView&, const AheadView&) = default;
};

// The view for the picture of a pass in `mode` that ran `frames_run` frames.
// Running, the picture is `setting` frames ahead with the buttons `held` now;
// rewinding and fast forward show the game itself. A game standing still,
// behind the menu or paused with no frame advanced, keeps the view of the
// picture shown last, `last`, so the picture does not step back to the real
// frame; a frame advanced while paused shows the picture ahead of the new one.
AheadView ahead_view(LoopMode mode, int frames_run, int setting, uint8_t held, const AheadView& last);
