#include "scene/extend.h"

#include "render/wide_frame.h"

void extend_scene(int centre)
{
    // Both side bands are synthesised from the picture's edges; until that
    // pass exists they stay black around the game's own picture.
    fill_rows(0, WIDE_HEIGHT, 0);
    // With no side bands the picture fills the frame, its first eight columns included.
    paste_ppu_picture(centre, centre < 1 ? 0 : 8);
}
