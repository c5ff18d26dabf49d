// The words the player sees for the values of the picture settings, in the
// pause menu and in the toasts of the keys that step them.
#pragma once

// By aspect setting: the aspect with an x for its colon, as the menu has
// always shown it.
extern const char* const SCREEN_NAMES[4];
// By filter setting.
extern const char* const UPSCALE_NAMES[5];
// By colour mode.
extern const char* const COLOUR_NAMES[3];
// By TV effect setting.
extern const char* const TV_NAMES[3];
