// What the controller's buttons are called and which player actions they can
// be bound to, shared by input handling, the menu and the set-up page.
#pragma once

#include <cstdint>

#include "frontend/state/settings.h"

constexpr int SETUP_ACTIONS = 6; // the set-up items that take a button

// The six controller actions in list order: what the list calls them, the
// colour of their rings and the setting that holds their button.
struct SetupAction {
    const char* label;
    uint32_t colour;
    int32_t Settings::*setting;
};

extern const SetupAction SETUP_ACTION_LIST[SETUP_ACTIONS];

// The first action in list order whose button is `button`, or -1.
int action_for_button(int button);

// The name a controller button number is shown with: "A" ... "Right", or
// "none" for a number that names no button.
const char* button_name(int button);
