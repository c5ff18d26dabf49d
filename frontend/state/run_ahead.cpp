#include "frontend/state/run_ahead.h"

#include "frontend/shell/console_start.h"
#include "game/frame_runner.h"
#include "game/frame_snapshot.h"
#include "game/machine.h"

namespace {

FrameSnapshot kept;
bool hidden_frames_ran = false;

} // namespace

void run_ahead(int frames, uint8_t buttons)
{
    if (frames <= 0)
        return;
    take_frame_snapshot(kept, machine);
    hidden_frames_ran = true;
    console->pad1_buttons = buttons;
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

AheadView ahead_view(LoopMode mode, int frames_run, int setting, uint8_t held, const AheadView& last)
{
    switch (mode) {
    case LoopMode::running: return {setting, held};
    case LoopMode::stepping: return frames_run > 0 ? AheadView{setting, held} : last;
    case LoopMode::paused: return last;
    case LoopMode::rewinding:
    case LoopMode::fast_forward: break;
    }
    return {};
}
