// How many emulated frames one pass of the main loop runs for the real time
// that has passed.
#pragma once

#include <cstdint>

constexpr double NES_FRAME_RATE = 60.0988;
// Stalls longer than this many frame periods are forgotten, not made up.
constexpr int LAG_CAP_PERIODS = 5;
constexpr int FAST_FORWARD_FRAMES = 4;

enum class LoopMode { paused, rewinding, running, fast_forward };

struct PaceStep {
    uint64_t lag;  // ticks of real time still owed after this pass
    int steps;     // frames to run, or snapshots to step back while rewinding
};

// Performance-counter ticks per emulated frame.
uint64_t frame_period(uint64_t counter_frequency);

// Adds `elapsed` ticks to `lag`, capped at five periods, and pays for every
// whole period: one frame each, four in fast forward, one rewind step each
// while rewinding; with the menu open nothing runs and the lag is dropped.
PaceStep pace_frames(uint64_t lag, uint64_t elapsed, uint64_t period, LoopMode mode);
