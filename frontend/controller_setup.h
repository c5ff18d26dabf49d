// Page 4 of the pause menu: the controller set-up screen. Its text is drawn
// into the wide frame with the menu; its two controller drawings are drawn
// at output resolution on top of the upscaled picture.
#pragma once

#include <cstdint>

// The page's title, controller name and action list, into the wide frame.
void draw_setup_text();

// The NES and modern controller drawings over the upscaled picture `image`
// (0x00RRGGBB, `width` x `height`), while the menu is open on page 4.
void draw_setup_pictures(uint32_t* image, int width, int height);
