// Opening a file in the running window, dropped on it or chosen on the menu's
// pages: a cartridge replaces the running game, a movie (a .pmv file) plays,
// anything else is refused with a toast and the game goes on untouched.
#pragma once

#include <SDL.h>

// Whether a file's name marks it a movie or a cartridge, whatever the case
// of its ending: ".pmv", ".nes".
bool is_movie_name(const char* path);
bool is_cartridge_name(const char* path);

// Opens `path` by its name: a movie plays, anything else is tried as a
// cartridge; the toast says how it went. A file opened goes first in the
// Recent list and its folder becomes the last one used, both kept in the
// settings file. True when it was opened.
bool open_file(const char* path);

// Handles one SDL_DROPFILE or SDL_DROPTEXT event and frees its text.
void take_drop(const SDL_DropEvent& drop);
