// Reads PNG files the player wrote back into 0x00RRGGBB pixels, with libpng.
#pragma once

#include <filesystem>

#include "tests/support/bmp_reader.h"

// An empty picture when the file is not a PNG libpng can read.
Picture read_png(const std::filesystem::path& path);
