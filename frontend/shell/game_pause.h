// The game standing still with the menu closed: paused by the player with P,
// or while the window has lost the focus.
#pragma once

#include "frontend/ui/menu.h"

struct GamePause {
    bool by_player = false;
    bool by_focus = false;
};

bool game_paused(const GamePause& pause);

// Takes one pass's requests. P pauses a running game and starts a paused one
// again, whatever paused it. Losing the focus pauses when
// `pause_on_focus_loss`; getting it back ends that pause, never the
// player's own.
void take_pause_requests(GamePause& pause, const EffectFlags& effects, bool pause_on_focus_loss);
