// The pause menu's one-off cheat, also replayed from movies: 99 quibs.
#pragma once

#include <cstdint>

#include "core/console.h"
#include "game/memory_map.h"

constexpr uint8_t QUIBS_99 = 0x99; // the counter is binary-coded decimal

inline void give_99_quibs(Console* console) { console->ram[RAM_QUIBS] = QUIBS_99; }
