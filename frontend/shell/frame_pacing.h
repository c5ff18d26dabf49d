// How many emulated frames one pass of the main loop runs for the real time
// that has passed.
#pragma once

#include <cstdint>

constexpr double NES_FRAME_RATE = 60.0988;
// Stalls longer than this many frame periods are forgotten, not made up.
constexpr int LAG_CAP_PERIODS = 5;
constexpr int FAST_FORWARD_FRAMES = 4;
// At the fastest speed, the share of each pass, in quarters, spent running
// frames; the rest is left for the picture and the display's wait.
constexpr uint64_t FASTEST_QUARTERS = 3;

// paused: the menu is open. stepping: the player paused the game itself, and
// only frame-advance presses run frames.
enum class LoopMode { paused, stepping, rewinding, running, fast_forward };

struct PaceStep {
    uint64_t lag;  // ticks of real time still owed after this pass
    int steps;     // frames to run, or snapshots to step back while rewinding
};

// Performance-counter ticks per emulated frame.
uint64_t frame_period(uint64_t counter_frequency);

// Adds `elapsed` ticks to `lag`, capped at five periods, and pays for every
// whole period: one frame each, `fast_frames` in fast forward, one rewind
// step each while rewinding; with the menu open nothing runs and the lag is
// dropped. Stepping drops the lag too and runs one frame for each of
// `advances`, the frame-advance presses of this pass, however much time went by.
PaceStep pace_frames(uint64_t lag, uint64_t elapsed, uint64_t period, LoopMode mode, int advances,
                     int fast_frames = FAST_FORWARD_FRAMES);

// Frame periods each game frame takes at a slow-motion speed (SPEED_FULL
// ...): 1, 2 or 4. Slowed play is paced as if the period were that many
// times as long.
int periods_per_frame(int32_t speed);

// Frames per period in fast forward at a speed setting (FAST_X2 ...): at the
// fastest, one, and then as many more as `fastest_budget` leaves time for.
int fast_forward_frames(int32_t speed);

// Ticks of a pass the fastest speed may spend running frames: three quarters
// of the last pass's length (about one display refresh), at most one period.
uint64_t fastest_budget(uint64_t elapsed, uint64_t period);
