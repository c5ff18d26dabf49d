// Marks in the picture for states that outlast their toast: the game paused
// with the menu closed, and a movie recording.
#pragma once

#include <cstdint>

// "Paused" in a dark box, centred below the game's counters.
constexpr int PAUSED_LABEL_TOP = 24;
constexpr int PAUSED_LABEL_HEIGHT = 14;
void draw_paused_label();

// A red dot and the number of frames recorded so far, in the picture's
// top-right corner below the rewind and fast-forward sign.
constexpr int RECORDING_MARK_TOP = 18;
constexpr int RECORDING_DOT = 7; // the dot's width and height, without its rim
constexpr uint32_t RECORDING_RED = 0xE02020;
void draw_recording_mark(uint32_t frames);
