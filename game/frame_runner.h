// One frame of the game with the per-frame hooks around it: the cheats and
// the debug poke before the CPU runs, then the audio and what the player
// derives from the game's state: the slider tracker, the sprite ages that the
// widescreen renderer and the scene extension read, and the level timer.
#pragma once

#include <cstdint>

#include "core/console.h"
#include "game/level_timer.h"

// Cheats the player turns on: choices made for the game, not part of a
// machine, so each frame is handed the ones in force.
struct Cheats {
    bool infinite_lives = false;
    bool infinite_health = false;
};

constexpr int NO_SLIDER = -9999;

// Follows the game's slider position ($0070) for the level-$5C slider.
struct SliderTracker {
    int previous_source = -1;  // $0070 after the previous frame; -1 before the first
    int slider_x = NO_SLIDER;
    int slide_start_x = 0;
    int slide_frame_count = 0;
    int slide_idle_count = 0;
    bool following = false;  // $0070 dropped by exactly 2 in the last frame
};

constexpr int OAM_SLOTS = 64;

// For each OAM slot, for how many consecutive frames a sprite with the same
// Y, X and tile has been present (saturating at 255).
struct SpriteAges {
    uint8_t previous_keys[OAM_SLOTS][3] = {};
    uint8_t age[OAM_SLOTS] = {};
};

// What the frame runner learns from each frame of a machine, for the
// renderer and the scene extension; never reset, not by a game reset, a
// state load or rewind.
struct FrameKnowledge {
    uint32_t frame_counter = 0;
    SliderTracker slider_tracker;
    SpriteAges sprite_ages;
    LevelTimer level_timer;
};

struct Machine;

// Runs one emulated frame of the machine with all hooks, these cheats in
// force. An undefined opcode just ends the frame early.
void run_game_frame(Machine& machine, const Cheats& cheats);

// The steps of a frame that derive knowledge from the game state.
void update_slider_tracker(SliderTracker& tracker, uint8_t source);
void update_sprite_ages(SpriteAges& ages, const uint8_t* oam);

// PMB_POKE: "first:last:address=value" (decimal frames, hex address and
// value) writes the value to work RAM while `frame` lies in first..last.
// Anything else is ignored.
void apply_debug_poke(Console* console, uint32_t frame, const char* poke);
