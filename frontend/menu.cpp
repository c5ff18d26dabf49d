#include "frontend/menu.h"

// The menu's pages come with their own change; until then it never opens, so
// every entry point below has nothing to act on.

MenuState menu_state;

void menu_open() {}

bool menu_is_open() { return false; }

bool menu_on_main_page() { return true; }

void menu_key(SDL_Keycode, EffectFlags&) {}

bool menu_take_button(int) { return false; }

void draw_menu() {}
