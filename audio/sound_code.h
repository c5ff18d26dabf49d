// Where a game's sound code lies, which tells the audio unit register writes
// that play sound effects from those that play music. The game layer knows
// the addresses and hands them to the unit.
#pragma once

#include <cstdint>

// Program-counter range, inclusive.
struct PcRange {
    uint16_t first;
    uint16_t last;
    constexpr bool contains(uint16_t pc) const { return pc >= first && pc <= last; }
};

struct SoundCode {
    PcRange effects;         // writes from here are sound effects
    PcRange shared;          // writes from here are effects when X is `effect_caller_x`, music otherwise
    uint8_t effect_caller_x;

    // Whether a write from `pc` with X = `x` plays an effect; every write
    // from outside both ranges is music.
    constexpr bool plays_effect(uint16_t pc, uint8_t x) const
    {
        return shared.contains(pc) ? x == effect_caller_x : effects.contains(pc);
    }
};
