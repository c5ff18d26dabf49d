/*
 * Runs the machine hidden frames past a snapshot and later puts that snapshot back. The calls must
 * alternate: there is one snapshot, so a second run_ahead would overwrite it.
 */
#include "frontend/state/run_ahead.h"

#include "frontend/shell/console_start.h"
#include "game/frame_runner.h"
#include "game/frame_snapshot.h"
#include "game/machine.h"

namespace {

FrameSnapshot kept;
bool hidden_frames_ran = false;

} // namespace

void run_ahead(int frames)
{
    if (frames <= 0)
        return;
    take_frame_snapshot(kept, machine);
    hidden_frames_ran = true;
    for (int i = 0; i < frames; ++i)
        run_game_frame(machine, cheats);
}

void end_run_ahead()
{
    if (!hidden_frames_ran)
        return;
    restore_frame_snapshot(kept, machine);
    hidden_frames_ran = false;
}
