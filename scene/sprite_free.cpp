#include "scene/sprite_free.h"

#include "render/wide_frame.h"

SpriteFreePicture sprite_free;

void build_sprite_free_picture()
{
    // Until sprites are painted out, the substitute is the PPU picture itself.
    sprite_free.substitute_on = false;
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x)
            sprite_free.pixels[y * FRAME_WIDTH + x] = ppu_pixel_colour(x, y);
    sprite_free.substitute_on = true;
}
