/*
 * Constant word tables indexed directly by a setting's value, so the order of entries matters.
 */
#include "frontend/ui/setting_names.h"

const char* const SCREEN_NAMES[4] = {"4x3", "16x9", "16x10", "21x9"};
const char* const UPSCALE_NAMES[5] = {"Off", "Scale2x", "Scale3x", "Scale4x", "Scale6x"};
const char* const COLOUR_NAMES[3] = {"Bright", "Warm", "Soft"};
const char* const TV_NAMES[3] = {"off", "Scanlines", "CRT"};
