// The pause menu: the state every page shares, the key handler that drives it
// and the drawing of its pages over the frozen picture.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "frontend/state/settings.h"

// Requests from the menu and the hotkeys to the main loop, which acts on them
// and clears them.
struct EffectFlags {
    bool quit_requested = false;
    bool aspect_changed = false;
    bool fullscreen_changed = false;
    bool window_size_changed = false;   // the window size or the pixel shape
    bool pause_toggled = false;         // P: the game stops or goes on, without the menu
    int frame_advances = 0;             // presses of the frame-advance key
    bool input_display_toggled = false; // F8
};

enum : int {
    PAGE_MAIN = 0,
    PAGE_KEYBOARD = 1,
    PAGE_RESET = 2,
    PAGE_QUIT = 3,
    PAGE_SETUP = 4,
    PAGE_CHEATS = 5,
    PAGE_KEYS = 6, // keyboard set-up
};

// Colours every page uses.
constexpr uint32_t COLOUR_TITLE = 0xFFD040;
constexpr uint32_t COLOUR_SELECTED = 0xFFFFFF;
constexpr uint32_t COLOUR_ITEM = 0xC0C0C0;
constexpr uint32_t COLOUR_HINT = 0x909090;
constexpr uint32_t COLOUR_WARNING = 0xE06060;
constexpr uint32_t COLOUR_BAR = 0x2040A0;
constexpr uint32_t COLOUR_PANEL = 0x000000;

extern const int MAIN_ITEMS;
constexpr int MAIN_ITEMS_SHOWN = 22; // the main page's lines; a longer list scrolls
constexpr int CHEAT_ITEMS = 5;
constexpr int SETUP_ITEMS = 8;
constexpr int LEVEL_SELECT_OFF = -1;

// The menu's state, global and never saved.
struct MenuState {
    bool open = false;
    int page = PAGE_MAIN;
    int main_cursor = 0;
    int main_top = 0; // the first main-page item shown
    int cheats_cursor = 0;
    int setup_cursor = 0;
    bool waiting_for_button = false; // the set-up page waits for a controller button
    int keys_cursor = 0;             // the keyboard set-up page's line
    int keys_column = 0;             // and which of the action's keys
    bool waiting_for_key = false;    // the keyboard set-up page waits for a key
    int level_select = LEVEL_SELECT_OFF; // or the level every world-map entrance leads to
};

extern MenuState menu_state;

// Opens the menu on its main page with the cursor on the first item.
void menu_open();
bool menu_is_open();
bool menu_on_main_page();

// Opens the menu on `page` with the main cursor, and the set-up cursor when it
// has that many items, on `cursor`. False, changing nothing, when the page or
// the item does not exist.
bool menu_show(int page, int cursor);

// One key code for the open menu.
void menu_key(SDL_Keycode key, EffectFlags& effects);

// Steps the main-page setting kept in `field` one value on (`step` +1) or
// back (-1), as Right or Left on its item does: with what the change needs
// and the settings file saved. The keys that change a setting without the
// menu (F1, F2, F3, F11, the volume keys) are this.
void step_main_setting(int32_t Settings::*field, int step, EffectFlags& effects);

// Names the main-page setting kept in `field` and its value in a toast, its
// label without the padding: "Screen 16x9".
void tell_main_setting(int32_t Settings::*field);

// A controller button while the set-up page waits for one: it becomes the
// setting of the action under the set-up cursor. False when the button was not
// taken; the caller saves the settings when it was.
bool menu_take_button(int button);

// Whether the keyboard set-up page waits for a key.
bool menu_waits_for_key();

// A key while the keyboard set-up page waits for one: it becomes the chosen
// key of the action under the cursor. False when it was not taken; the
// caller saves the settings when it was.
bool menu_take_key(int32_t scancode);

// Dims the wide frame and draws the open menu's page into it.
void draw_menu();

// The first row of the toast's box: low enough on the controller set-up page
// to leave its list readable.
int menu_toast_top();
