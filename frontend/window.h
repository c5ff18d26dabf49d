// The interactive program: window, renderer, controller and audio device,
// then the main loop until the player quits.
#pragma once

#include <SDL.h>

extern SDL_Window* window;
extern SDL_Renderer* renderer;

// Everything after the ROM is loaded, for a run with a window. Gives the
// process exit code.
int run_windowed();
