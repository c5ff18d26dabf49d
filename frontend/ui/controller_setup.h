// Page 4 of the pause menu: the controller set-up screen. Its text is drawn
// into the wide frame with the menu; its two controller drawings, the NES pad
// and a modern twin-stick pad with a colour ring for every action, are drawn
// at output resolution on top of the upscaled picture.
#pragma once

#include <cstdint>

#include "frontend/input/pad_actions.h"
#include "frontend/ui/menu.h"
#include "present/shown_size.h"

// Where the page goes for a picture `width` wide: m scales the drawings'
// design units to wide-frame pixels, ox is their left edge, list_top the
// first list line.
struct SetupLayout {
    float m;
    int ox;
    int list_top;
};

SetupLayout setup_layout(int width);

// The row of the page's hint at the bottom, and the first row of a toast's box
// on this page: over the hint, so that a toast never hides the list.
constexpr int SETUP_HINT_ROW = 228;
constexpr int SETUP_TOAST_TOP = SETUP_HINT_ROW - 4;

// Whether the action under the cursor shows its white ring at `now_ms`: for
// 250 ms of every 500.
bool setup_blink(uint32_t now_ms);

// The page's title, controller name and action list, into the wide frame.
void draw_setup_text();

// Draws both controllers over the upscaled picture `image` (0x00RRGGBB,
// width x height) and gives the picture to show, whose size it writes back:
// a picture less than four times the wide frame's width is first enlarged to
// 4W x 960 in a buffer of this file's, which the next call reuses; a larger
// one is drawn on in place. The action under the set-up cursor blinks by the
// tick count `now_ms`.
uint32_t* draw_setup_pictures(uint32_t* image, int& width, int& height, uint32_t now_ms);

// The final picture of this frame shown `shown` large in the window, with the
// controller drawings while the menu is open on the set-up page.
uint32_t* build_shown_picture(ShownSize shown, int& width, int& height, uint32_t now_ms);
