// The program's window and its renderer.
#pragma once

#include <SDL.h>

#include "present/placement.h"

extern SDL_Window* window;
extern SDL_Renderer* renderer;

// Where a window at `window` (position and size) goes so that it stays on
// `screen`: where it is when it fits inside, otherwise centred on it.
SDL_Point position_on_screen(const SDL_Rect& window, const SDL_Rect& screen);

// Gives the window its new size for the picture and, when that would run it
// off the edge of its display, centres it there.
void resize_window(const WindowSize& size);

// Switches the window to fullscreen on the desktop, or back to a window of
// the given size where it was before.
void set_fullscreen(bool on, const WindowSize& windowed);

// Names the window's class, before SDL's video starts, as the desktop entry
// does, so that a dock matches the window to its menu entry. A class the
// user set in the environment is kept.
void set_window_class();

// Opens the window of `size`, with its icon and renderer. False, once the user has
// been told why and SDL is shut down, when either cannot be made.
bool open_window(const WindowSize& size);
