/*
 * Looks up controller buttons in both directions players see them: the action a button number is
 * bound to in the global settings, read afresh on each call, and the name it is shown with.
 */
#include "frontend/input/pad_actions.h"

const SetupAction SETUP_ACTION_LIST[SETUP_ACTIONS] = {
    {"Jump  NES A", 0x30C040, &Settings::pad_jump},   {"Pick up  NES B", 0x3878FF, &Settings::pad_pickup},
    {"Start", 0xF0C020, &Settings::pad_start},        {"Select", 0xF07828, &Settings::pad_select},
    {"Menu", 0xC060F0, &Settings::pad_menu},          {"Rewind", 0x20C8D0, &Settings::pad_rewind},
};

int action_for_button(int button)
{
    // When two actions share a button, the earlier row wins.
    for (int a = 0; a < SETUP_ACTIONS; ++a)
        if (settings.*SETUP_ACTION_LIST[a].setting == button)
            return a;
    return -1;
}

const char* button_name(int button)
{
    static const char* const names[] = {"A",        "B",        "X",  "Y",  "View", "Xbox", "Menu", "LS click",
                                        "RS click", "LB",       "RB", "Up", "Down", "Left", "Right"};
    // The 15 names cover buttons 0 to 14, so -1 and 15 both give "none".
    return button >= 0 && button < int(sizeof names / sizeof names[0]) ? names[button] : "none";
}
