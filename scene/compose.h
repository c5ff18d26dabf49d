// The per-frame composition of the wide picture: level mode, or one of the
// other modes finished with the scenery around the game's own picture, and
// the darkness fallback that ends every frame. It calls the renderer first
// and then the scene, so it sits above both.
#pragma once

#include "render/picture_choices.h"

// Composes the wide frame for the running Console as the player chose.
void render_wide_frame(const PictureChoices& choices);

// Blacks out a frame whose PPU picture is (nearly) all dark, or, on other
// frames, the side bands of rows that are dark across the whole picture.
void darkness_fallback(bool level_frame);
