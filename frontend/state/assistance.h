// Help a frame of the game is played with, as the level timer marks it: a
// run with any of it is timed but never becomes a best.
#pragma once

#include "frontend/state/settings.h"
#include "game/frame_runner.h"

// Whether a frame run now is assisted: a cheat on, a level select in place
// (`warp_level` 0 or more, from the ROM image, so `--warp` counts too),
// run-ahead above 0, slow motion, or fast forward (`fast_forward`, held or
// switched on). Rewind and slot loads mark the run themselves when they
// happen.
bool assisted_play(const Cheats& cheats, int warp_level, const Settings& settings, bool fast_forward);
