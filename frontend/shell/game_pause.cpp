/*
 * Keeps two separate reasons for standing still; the game counts as paused while either holds.
 */
#include "frontend/shell/game_pause.h"

bool game_paused(const GamePause& pause) { return pause.by_player || pause.by_focus; }

void take_pause_requests(GamePause& pause, const EffectFlags& effects, bool pause_on_focus_loss)
{
    if (effects.focus == FocusChange::lost && pause_on_focus_loss)
        pause.by_focus = true;
    else if (effects.focus == FocusChange::gained)
        pause.by_focus = false;
    if (effects.pause_toggled) {
        // Read after the focus change, so P in the same pass as a pausing focus loss resumes.
        const bool resume = game_paused(pause);
        pause.by_player = !resume;
        pause.by_focus = false;
    }
}
