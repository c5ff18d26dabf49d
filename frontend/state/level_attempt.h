// Each timed run of a level, from the frame the timer stands at 0 to the
// level's end: its input recorded as a movie from the level's entry state,
// and at the end the toast with the time and the difference to the best. A
// run without assistance that beats the best (or is the first) becomes the
// best, its movie kept beside the bests file for the ghost to replay.
#pragma once

#include "game/level_timer.h"

// Whether runs are kept as bests and told in a toast: the window does,
// headless runs, which write nothing they are not told to, do not.
void keep_personal_bests(bool on);

// Around each frame that counts, with the running machine's timer: before
// it, a run starts at the level's frame 0 (an entry, or a return to it) and
// takes the frame's buttons; after it, a run that ended is judged.
void attempt_before_frame(const LevelTimer& timer);
void attempt_after_frame(const LevelTimer& timer);
