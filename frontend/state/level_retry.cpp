/*
 * Keeps a single snapshot of the running machine, overwritten at each level entry, with a flag
 * that says whether it may be restored.
 */
#include "frontend/state/level_retry.h"

#include <SDL.h>

#include <cstdio>

#include "core/ppu.h"
#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "frontend/ui/toast.h"
#include "game/frame_snapshot.h"
#include "game/machine.h"

namespace {

FrameSnapshot entry;
bool kept = false;

} // namespace

void keep_level_entry()
{
    if (!level_just_entered(machine.knowledge.level_timer))
        return;
    take_frame_snapshot(entry, machine);
    kept = true;
}

bool level_entry_kept() { return kept; }

bool retry_level()
{
    if (!kept)
        return false;
    // Read before the restore, which brings back the entry's Console, so that the present choice
    // can be set again afterwards.
    const bool no_flicker = ppu_no_flicker(console);
    restore_frame_snapshot(entry, machine);
    // The entry frame's own sound was heard when it ran.
    machine.audio.apu.sample_count = 0;
    ppu_set_no_flicker(console, no_flicker);
    apply_audio_settings(settings);
    return true;
}

// Clearing the flag is enough: the old snapshot stays in memory, unread, until the next entry
// overwrites it.
void forget_level_entry() { kept = false; }

void retry_current_level(const char* note)
{
    char text[64];
    // The retry runs first, so the level number comes from the restored timer.
    if (retry_level())
        std::snprintf(text, sizeof text, "Level %d again", machine.knowledge.level_timer.level);
    else
        std::snprintf(text, sizeof text, "No level to retry yet");
    show_noted_toast(text, note, SDL_GetTicks());
}
