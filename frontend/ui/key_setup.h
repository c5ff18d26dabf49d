// Page 6 of the pause menu: the keyboard set-up page, where each of the
// player's actions gets its two keys.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "frontend/input/key_actions.h"

// The actions, then "Reset to default" and "Back".
constexpr int KEY_SETUP_ITEMS = KEY_ACTIONS + 2;

// The page's rows: the first list line, the rows between lines and the hint.
constexpr int KEY_SETUP_TOP = 44;
constexpr int KEY_SETUP_STEP = 11;
constexpr int KEY_SETUP_HINT_ROW = 196;

// "Reset to default": every action's keys as they were at first, saved, with a toast.
void reset_keys_to_default();

// The chosen key of the action under the cursor becomes no key, saved.
void clear_chosen_key();

// Binds `scancode` to the chosen key of the action under the cursor while the
// page waits for a key; a key another action had is taken from it. False when
// the page does not wait or the scancode is no key.
bool key_setup_take(int32_t scancode);

// The page into the wide frame.
void draw_key_setup_page(int width);
