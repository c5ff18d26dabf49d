// The pause menu: the state every page shares and the key handler that drives it.
#pragma once

#include <SDL.h>

// Requests from the menu and the hotkeys to the main loop, which acts on them
// and clears them.
struct EffectFlags {
    bool quit_requested = false;
    bool aspect_changed = false;
    bool fullscreen_changed = false;
    bool picture_changed = false;
};

// The menu's state, global and never saved.
struct MenuState {
    bool open = false;
    int page = 0; // 0 main, 1 keyboard controls, 2 reset, 3 quit, 4 controller set-up, 5 cheats
    int main_cursor = 0;
    int cheats_cursor = 0;
    int setup_cursor = 0;
    bool waiting_for_button = false; // the set-up page waits for a controller button
};

extern MenuState menu_state;

// Opens the menu on its main page with the cursor on the first item.
void menu_open();
bool menu_is_open();
bool menu_on_main_page();

// One key code for the open menu.
void menu_key(SDL_Keycode key, EffectFlags& effects);

// A controller button while the set-up page waits for one; false when the
// button was not taken.
bool menu_take_button(int button);

// Draws the open menu into the wide frame.
void draw_menu();
