// The level timer drawn small in the picture's top-right corner: the running
// level's time, then its split for a while after the level ends.
#pragma once

#include "game/level_timer.h"

// Draws the timer into the wide frame, or nothing between levels once the
// last split's hold is over.
void draw_level_timer(const LevelTimer& timer);
