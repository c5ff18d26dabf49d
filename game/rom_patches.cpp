#include "game/rom_patches.h"

#include <algorithm>

#include "game/memory_map.h"

namespace {

// LDA $A77F,X: the game's load of the level behind a world-map entrance.
constexpr uint8_t WARP_ORIGINAL[3] = {0xBD, 0x7F, 0xA7};
constexpr uint8_t OP_LDA_IMMEDIATE = 0xA9;
constexpr uint8_t OP_NOP = 0xEA;
constexpr uint8_t OP_ADC_IMMEDIATE = 0x69;
constexpr uint8_t OP_SBC_IMMEDIATE = 0xE9;

bool has_warp_point(size_t prg_size) { return prg_size >= ROM_WARP_POINT + 3; }

} // namespace

bool apply_warp_patch(uint8_t* prg, size_t prg_size, int level)
{
    if (!has_warp_point(prg_size))
        return false;
    uint8_t* at = prg + ROM_WARP_POINT;
    if (at[0] == OP_LDA_IMMEDIATE) {
        at[1] = uint8_t(level);
        return true;
    }
    if (at[0] != WARP_ORIGINAL[0] || at[1] != WARP_ORIGINAL[1] || at[2] != WARP_ORIGINAL[2])
        return false;
    at[0] = OP_LDA_IMMEDIATE;
    at[1] = uint8_t(level);
    at[2] = OP_NOP;
    return true;
}

void remove_warp_patch(uint8_t* prg, size_t prg_size)
{
    if (!has_warp_point(prg_size) || prg[ROM_WARP_POINT] != OP_LDA_IMMEDIATE)
        return;
    for (int i = 0; i < 3; ++i)
        prg[ROM_WARP_POINT + i] = WARP_ORIGINAL[i];
}

int warp_patch_level(const uint8_t* prg, size_t prg_size)
{
    if (!has_warp_point(prg_size) || prg[ROM_WARP_POINT] != OP_LDA_IMMEDIATE)
        return -1;
    return prg[ROM_WARP_POINT + 1];
}

bool apply_spawn_patch(uint8_t* prg, size_t prg_size, int picture_width)
{
    // The patch changes only operands, never these opcodes, so checking the
    // revision on every call gives the same answer as checking it once.
    if (prg_size < ROM_SPAWN_POINT)
        return false;
    uint8_t* end = prg + prg_size;
    if (end[-int(ROM_SPAWN_POINT)] != OP_ADC_IMMEDIATE || end[-int(ROM_SPAWN_SBC)] != OP_SBC_IMMEDIATE ||
        end[-int(ROM_SPAWN_SECOND_ADC)] != OP_ADC_IMMEDIATE)
        return false;
    // The game brings objects to life this many map columns (16 pixels)
    // right of its screen's left column, and this many left of it.
    constexpr int REACH_RIGHT = 20, REACH_LEFT = 4;
    // Both reaches grow by k columns. At a map's left end the wide view is
    // held there, so the whole widening lies right of the game's screen
    // (and at the right end, left of it): an object must come to life a
    // column beyond the picture's width from the screen's left column, its
    // sprite reaching half a column back towards the picture.
    const int k = std::max(0, (picture_width + 2 * 16 - 1) / 16 - REACH_RIGHT);
    end[-int(ROM_SPAWN_POINT) + 1] = uint8_t(REACH_RIGHT + k);
    end[-int(ROM_SPAWN_SBC) + 1] = uint8_t(REACH_LEFT + k);
    return true;
}
