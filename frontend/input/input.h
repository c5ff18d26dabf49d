// Keyboard, game controller and touch: the NES button byte each displayed
// frame, the rewind and fast-forward holds, and the commands that events raise.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "frontend/ui/menu.h"

struct Console;
struct Settings;

// Touch button word, one bit per on-screen control.
enum : uint16_t {
    TOUCH_UP = 0x001,
    TOUCH_DOWN = 0x002,
    TOUCH_LEFT = 0x004,
    TOUCH_RIGHT = 0x008,
    TOUCH_A = 0x010,
    TOUCH_B = 0x020,
    TOUCH_START = 0x040,
    TOUCH_SELECT = 0x080,
    TOUCH_MENU = 0x100,
    TOUCH_REWIND = 0x200,
    TOUCH_FAST_FORWARD = 0x400,
};

// The kind of control a finger first landed on; it keeps working that kind only.
enum : int { CAPTURE_NONE = 0, CAPTURE_DPAD = 1, CAPTURE_AB = 2, CAPTURE_OTHER = 3 };

constexpr int TOUCH_SLOTS = 10;

struct TouchSlot {
    SDL_FingerID finger = 0;
    bool active = false;
    uint16_t buttons = 0;
    int capture = CAPTURE_NONE;
};

struct InputState {
    TouchSlot slots[TOUCH_SLOTS];
    uint16_t touch_buttons = 0;
    bool touch_visible = false;
    SDL_GameController* controller = nullptr;
    char controller_name[48] = "";
    int menu_stick = 0;  // 0 none, 1 up, 2 down, 3 left, 4 right
    bool fast_forward_on = false; // switched on and off by its key, besides the holds
};

extern InputState input;

// Held state of every source at one moment, as the merge needs it.
struct HeldSample {
    const uint8_t* keys = nullptr;  // indexed by scancode, SDL_NUM_SCANCODES entries
    uint16_t mods = 0;
    bool controller_open = false;
    bool pad_buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
    int16_t pad_axes[SDL_CONTROLLER_AXIS_MAX] = {};
    uint16_t touch = 0;
    bool fast_forward_on = false;
};

struct HeldInput {
    uint8_t buttons = 0;  // NES controller byte
    bool rewind = false;
    bool fast_forward = false;
};

// Which touch controls the point (x, y) in output pixels presses on a
// w x h output; `capture` is the finger's capture mode, updated in place.
uint16_t touch_hit_test(float x, float y, int w, int h, int& capture);

// Touch d-pad directions for an angle in degrees, screen y pointing down.
uint16_t dpad_sector(float degrees);

// One finger event (SDL_FINGERDOWN, SDL_FINGERMOTION or SDL_FINGERUP) with the
// position as fractions of the window; gives the buttons it newly pressed.
uint16_t touch_event(uint32_t type, SDL_FingerID finger, float x, float y, int w, int h);

void clear_touch();

// Turns one sample into the NES byte and the two holds.
HeldInput merge_input(const HeldSample& sample, const Settings& settings);

// Samples keyboard, controller and touch now.
HeldSample sample_held_input();

// Samples, merges and writes the byte into the Console's controller 1.
HeldInput merge_held_input(Console& console);

// Menu key for a left-stick position, or 0: a key only when the direction
// changes, so holding the stick moves the cursor once.
SDL_Keycode menu_stick_step(int16_t x, int16_t y, int& remembered);

// Reads the open controller's stick and gives the menu at most one key.
void menu_stick_navigation(EffectFlags& effects);

// Opens the first game controller among the joysticks, with its toast.
void open_first_controller();

void handle_event(const SDL_Event& event, EffectFlags& effects);
