// What the fuzz targets share: a folder of their own for the files the
// program reads, and a running game to feed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A fresh folder for this process, in memory where the system has one, so
// that writing an input to a file costs little; it ends with a separator.
const std::string& scratch_folder();

void write_whole_file(const std::string& path, const uint8_t* data, size_t size);

// Reads the demo cartridge, installs it as the running game with the audio
// unit, and plays `frames` frames into it. Aborts when the cartridge is
// missing, since every input would then test nothing.
void start_demo_game(int frames);
