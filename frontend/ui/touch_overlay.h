// The on-screen touch controls drawn over the picture in window pixels, so
// their size follows the window: a d-pad, seven round buttons and their
// labels, tinted while a finger presses them.
#pragma once

#include <SDL.h>

#include <cstdint>

constexpr int TOUCH_BUTTON_SIZE = 128;
constexpr int TOUCH_DPAD_SIZE = 256;
constexpr int TOUCH_LABEL_WIDTH = 160;
constexpr int TOUCH_LABEL_HEIGHT = 40;

// The textures' pixels, 0xAARRGGBB: a translucent disc with a white ring and
// a black rim; the d-pad cross with a white border, a black rim and four
// arrowheads; one label in the overlay's own block letters (only those of "A",
// "B", "START", "SELECT", "MENU", "<<" and ">>"), each letter pixel a block of
// `block` x `block`, white with a black rim one block wide.
void touch_button_pixels(uint32_t* pixels);
void touch_dpad_pixels(uint32_t* pixels);
void touch_label_pixels(const char* text, int block, uint32_t* pixels);

// The block size of label `index` (A, B, Start, Select, Menu, Rewind, Fast
// forward), and the width its texture is drawn at on a button of `radius`
// output pixels (a quarter of that high, centred): its letters stay well
// inside the button's ring.
int touch_label_block(int index);
int touch_label_length(int index, float radius);

// Builds the textures for `renderer`; one that cannot be made stays absent and
// is skipped when drawing.
void create_touch_textures(SDL_Renderer* renderer);
void destroy_touch_textures();

struct TouchLayout;

// Draws the controls where `layout` puts them while the overlay is visible,
// faded while the pause menu is open.
void draw_touch_overlay(SDL_Renderer* renderer, const TouchLayout& layout);
