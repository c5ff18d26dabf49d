/*
 * Defines the process-wide window and renderer pointers, null until assigned.
 */
#include "frontend/window.h"

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
