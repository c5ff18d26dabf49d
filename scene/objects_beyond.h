// Game objects that have left the PPU picture, still drawn in the side bands,
// the seams where they straddle the pasted picture's edge, and the two room
// decorations continued into the bands. c is the centre offset.
#pragma once

// Draws the objects beyond the picture into the side bands and lists those
// that straddle the picture's edge. With `glide_in` (the rooms of levels
// $44..$4B) objects that start moving off screen glide in from beyond the
// wide picture's edge; without it they show where the game holds them.
void draw_objects_beyond_picture(int c, bool glide_in);

// After the PPU picture is pasted: draws the listed objects again, whole
// across the seam, over the pasted picture.
void repair_seams();

// The room decorations continued into the side bands.
void continue_clouds_level_47(int c);
void continue_sunburst_level_4b(int c);
