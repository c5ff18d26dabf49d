/*
 * Ties each keyboard action to the settings fields that hold its two keys, and answers lookups
 * both ways. action_held goes from an action to its keys and tests them against a held-key array,
 * while action_for_key searches the same table from a scancode back to its action. Both pass
 * scancodes through is_key first, so an empty binding neither counts as held nor matches.
 */
#include "frontend/input/key_actions.h"

#include <SDL.h>

// Rows must keep the order of the KEY_ constants, because action_held indexes the table with them.
const KeyAction KEY_ACTION_LIST[KEY_ACTIONS] = {
    {"Up", {&Settings::key_up, &Settings::key_up2}},
    {"Down", {&Settings::key_down, &Settings::key_down2}},
    {"Left", {&Settings::key_left, &Settings::key_left2}},
    {"Right", {&Settings::key_right, &Settings::key_right2}},
    {"Jump  A", {&Settings::key_jump, &Settings::key_jump2}},
    {"Pick up  B", {&Settings::key_pickup, &Settings::key_pickup2}},
    {"Start", {&Settings::key_start, &Settings::key_start2}},
    {"Select", {&Settings::key_select, &Settings::key_select2}},
    {"Rewind", {&Settings::key_rewind, &Settings::key_rewind2}},
    {"Fast hold", {&Settings::key_fast, &Settings::key_fast2}},
    {"Fast on/off", {&Settings::key_fast_toggle, &Settings::key_fast_toggle2}},
};

bool is_key(int32_t scancode) { return scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES; }

bool action_held(const Settings& s, int action, const uint8_t* held)
{
    if (!held)
        return false;
    // Either key is enough. is_key has to come first, since the stored value is used directly as
    // an index into the array.
    for (int32_t Settings::*key : KEY_ACTION_LIST[action].keys)
        if (is_key(s.*key) && held[s.*key])
            return true;
    return false;
}

int action_for_key(const Settings& s, int32_t scancode, int* slot)
{
    // Without this test scancode 0 would match the first binding left at 0.
    if (!is_key(scancode))
        return -1;
    // A scancode bound twice resolves to the earliest row: as second key of Up and first key of
    // Down it gives KEY_UP with slot 1.
    for (int a = 0; a < KEY_ACTIONS; ++a)
        for (int k = 0; k < KEYS_PER_ACTION; ++k)
            if (s.*KEY_ACTION_LIST[a].keys[k] == scancode) {
                if (slot)
                    *slot = k;
                return a;
            }
    return -1;
}

const char* key_name(int32_t scancode)
{
    // Short names for the keys whose SDL names are long or drawn with
    // characters the game's font lacks.
    static const struct {
        SDL_Scancode code;
        const char* name;
    } SHORT[] = {
        {SDL_SCANCODE_RETURN, "Enter"},         {SDL_SCANCODE_LCTRL, "Ctrl"},
        {SDL_SCANCODE_RCTRL, "RCtrl"},          {SDL_SCANCODE_LSHIFT, "Shift"},
        {SDL_SCANCODE_RSHIFT, "RShift"},        {SDL_SCANCODE_LALT, "Alt"},
        {SDL_SCANCODE_RALT, "RAlt"},            {SDL_SCANCODE_LGUI, "Super"},
        {SDL_SCANCODE_RGUI, "RSuper"},          {SDL_SCANCODE_CAPSLOCK, "Caps Lock"},
        {SDL_SCANCODE_GRAVE, "Backquote"},      {SDL_SCANCODE_SEMICOLON, "Semicolon"},
        {SDL_SCANCODE_BACKSLASH, "Backslash"},  {SDL_SCANCODE_LEFTBRACKET, "L Bracket"},
        {SDL_SCANCODE_RIGHTBRACKET, "R Bracket"}, {SDL_SCANCODE_KP_ENTER, "Pad Enter"},
        {SDL_SCANCODE_PAGEUP, "Page Up"},       {SDL_SCANCODE_PAGEDOWN, "Page Down"},
    };
    if (!is_key(scancode))
        return "none";
    for (const auto& s : SHORT)
        if (s.code == scancode)
            return s.name;
    // SDL gives an empty string for a scancode it has no name for, which becomes "?" below.
    const char* name = SDL_GetScancodeName(SDL_Scancode(scancode));
    return name && name[0] ? name : "?";
}
