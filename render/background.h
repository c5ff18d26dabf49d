// The background of the wide picture drawn from the game's level map.
#pragma once

#include <cstdint>

#include "render/picture_choices.h"

// What lies beyond the map's left and right edges. Off (level mode): nothing,
// the backdrop shows. On (room mode): the edge column repeats, except beside
// open fill, where the room's fill metatile is synthesised, sprinkled in the
// upper rows with the isolated metatiles (sky candidates) found in it.
struct EdgeSynthesis {
    bool on = false;
    int32_t fill_metatile = -1; // -1: none, the edge column always repeats
    int32_t sky_count = 0;
    uint8_t sky[8] = {};
};

constexpr int SHIMMER_CAPACITY = 512;

// Wide-frame positions of the heat-shimmer metatiles drawn by the last render.
struct ShimmerList {
    int32_t count = 0;
    int32_t x[SHIMMER_CAPACITY] = {};
    int32_t y[SHIMMER_CAPACITY] = {};
};

extern ShimmerList shimmer_list;

// The metatile number at (row, column) of the level map, read through the
// game's row pointers; anything outside work RAM and cartridge RAM reads as 0.
uint8_t map_byte(int row, int column);

// Fills the wide frame with the backdrop and draws every visible metatile of
// the level map at the current view, listing the heat-shimmer metatiles when
// the extras are on, and beyond the map's sides what `edges` says.
void render_background(const PictureChoices& choices, const EdgeSynthesis& edges = EdgeSynthesis{});

// Forgets the heat-shimmer positions collected by the last background render.
void clear_shimmer_list();
