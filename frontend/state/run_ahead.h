// Run-ahead: the picture shown comes from a few frames beyond the running
// game, run with the same held buttons and then undone, which hides the
// game's own delay between reading a button and showing its effect.
#pragma once

constexpr int RUNAHEAD_MAX = 2;

// Keeps everything a frame changes, then runs `frames` hidden frames (none
// for 0) on the running Console with its held buttons. Their sound is never
// handed on: `end_run_ahead` drops it with the rest.
void run_ahead(int frames);

// Puts the running game back exactly as `run_ahead` found it; nothing when
// no hidden frame ran.
void end_run_ahead();
