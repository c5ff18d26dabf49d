// Scenery for the side bands of pictures the renderer cannot rebuild.
#pragma once

// Fills the side bands around the PPU picture centred at column `centre`
// (0 at the 4:3 width) and pastes the picture itself.
void extend_scene(int centre);
