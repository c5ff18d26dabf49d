// The red dot in the window's top-left corner while F10 records a clip. It
// is drawn over the window, after the picture, so the clip never shows it.
#pragma once

#include <SDL.h>

// `window_height` in the window's pixels sets its size.
void draw_clip_dot(SDL_Renderer* renderer, int window_height);
