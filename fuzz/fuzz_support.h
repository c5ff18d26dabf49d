// What the fuzz targets share: a folder of their own for the files the
// program reads, and a running game to feed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/apu.h"
#include "core/console.h"

// A fresh folder for this process, in memory where the system has one, so
// that writing an input to a file costs little; it ends with a separator.
const std::string& scratch_folder();

void write_whole_file(const std::string& path, const uint8_t* data, size_t size);

// The mark the running demo cartridge carries. Its own mark changes with any
// change to the demo; the seeds that name a cartridge name this one, so they
// keep meaning "this cartridge" (and any other mark another one).
constexpr uint32_t FUZZ_DEMO_MARK = 0x600dca27;

// Reads the demo cartridge, installs it as the running game with the audio
// unit, marked FUZZ_DEMO_MARK, and plays `frames` frames into it. Aborts when
// the cartridge is missing, since every input would then test nothing.
void start_demo_game(int frames);

// The running game as it was before an input, put back before the next so
// that runs repeat exactly.
struct GameCopy {
    Console record;
    ApuState audio;
};
void keep_game(GameCopy& copy);
void put_back_game(const GameCopy& copy);
