/*
 * Steps the one global machine a frame at a time, with the ghost, movie and level attempt each
 * called before and after it.
 */
#include "frontend/state/counted_frames.h"

#include "frontend/shell/console_start.h"
#include "frontend/state/assistance.h"
#include "frontend/state/ghost.h"
#include "frontend/state/level_attempt.h"
#include "frontend/state/level_retry.h"
#include "frontend/state/movie.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "game/rom_patches.h"

void run_counted_frame(bool fast_forward)
{
    // A reference, so the calls after the frame see the timer as the frame left it.
    const LevelTimer& timer = machine.knowledge.level_timer;
    ghost_before_frame(timer);
    movie_before_frame();
    attempt_before_frame(timer);
    run_game_frame(machine, cheats);
    if (assisted_play(cheats, warp_patch_level(rom_image.prg, rom_image.prg_size), settings, fast_forward))
        mark_assisted(machine.knowledge.level_timer);
    keep_level_entry();
    note_frame();
    movie_after_frame();
    attempt_after_frame(timer);
    ghost_after_frame(timer);
}

void rewind_counted(int steps)
{
    for (int i = 0; i < steps; ++i)
        rewind_step();
    // Told once, after the last snapshot is restored, and also when `steps` is 0.
    movie_rewound();
}
