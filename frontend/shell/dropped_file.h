// What is dropped on the window: a cartridge replaces the running game,
// anything else is refused with a toast and the game goes on untouched.
#pragma once

#include <SDL.h>

// Handles one SDL_DROPFILE or SDL_DROPTEXT event and frees its text.
void take_drop(const SDL_DropEvent& drop);
