// What the keyboard's keys are called and which player actions they can be
// bound to, shared by input handling, the keyboard set-up page and the
// keyboard controls page.
#pragma once

#include <cstdint>

#include "frontend/state/settings.h"

// The bindable actions in the set-up page's order.
enum : int {
    KEY_UP,
    KEY_DOWN,
    KEY_LEFT,
    KEY_RIGHT,
    KEY_JUMP,
    KEY_PICKUP,
    KEY_START,
    KEY_SELECT,
    KEY_REWIND,
    KEY_FAST,        // fast forward while held
    KEY_FAST_TOGGLE, // fast forward on and off
    KEY_ACTIONS
};

constexpr int KEYS_PER_ACTION = 2;

// An action: what the set-up page calls it and the settings that hold its keys.
struct KeyAction {
    const char* label;
    int32_t Settings::*keys[KEYS_PER_ACTION];
};

extern const KeyAction KEY_ACTION_LIST[KEY_ACTIONS];

// Whether `scancode` names a key (not 0, and inside SDL's range).
bool is_key(int32_t scancode);

// Whether one of the action's keys is held in `held`, indexed by scancode.
bool action_held(const Settings& s, int action, const uint8_t* held);

// The action `scancode` is bound to, or -1; with where among its keys in `slot`.
int action_for_key(const Settings& s, int32_t scancode, int* slot = nullptr);

// The short name a key is shown with ("X", "Space", "Enter", "Ctrl"):
// "none" for no key, "?" for a key SDL has no name for.
const char* key_name(int32_t scancode);
