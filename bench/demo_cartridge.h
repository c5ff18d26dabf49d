// The demo cartridge as the running game of a benchmark.
#pragma once

#include <cstdint>

// Reads the demo ROM into the process-wide ROM image, creates the running
// Console from it with default settings and the audio unit installed.
// False when the demo cartridge is not built.
bool start_demo();

// Runs `frames` game frames holding `buttons`, dropping their sound.
void play(int frames, uint8_t buttons);

// From power-on: the title, Start, then the world map shown.
void play_to_world_map();

// From power-on: the world map, then through its first entrance into the level.
void play_into_level();
