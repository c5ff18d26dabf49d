// Reads BMP files the player wrote back into 0x00RRGGBB pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // row-major, 0x00RRGGBB

    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// An empty picture when the file cannot be read.
Picture read_bmp(const std::filesystem::path& path);
