// The interactive program: window, renderer, controller and audio device,
// then the main loop until the player quits.
#pragma once

#include <SDL.h>

extern SDL_Window* window;
extern SDL_Renderer* renderer;

// Where a window at `window` (position and size) goes so that it stays on
// `screen`: where it is when it fits inside, otherwise centred on it.
SDL_Point position_on_screen(const SDL_Rect& window, const SDL_Rect& screen);

// Gives the window its new size for the picture and, when that would run it
// off the edge of its display, centres it there.
void resize_window(int width, int height);

// Everything after the ROM is loaded, for a run with a window. Gives the
// process exit code.
int run_windowed();
