/*
 * Turns elapsed counter ticks into whole frames to run; the caller hands the remainder back as
 * `lag` on the next pass.
 */
#include "frontend/shell/frame_pacing.h"

#include <algorithm>

#include "frontend/state/settings.h"

uint64_t frame_period(uint64_t counter_frequency) { return uint64_t(double(counter_frequency) / NES_FRAME_RATE); }

PaceStep pace_frames(uint64_t lag, uint64_t elapsed, uint64_t period, LoopMode mode, int advances, int fast_frames)
{
    const uint64_t cap = LAG_CAP_PERIODS * period;
    // Testing `elapsed` alone first keeps the sum from wrapping after a huge stall.
    lag = elapsed >= cap || lag + elapsed > cap ? cap : lag + elapsed;
    if (mode == LoopMode::stepping)
        return {0, advances > 0 ? advances : 0};
    if (mode == LoopMode::paused || period == 0)
        return {0, 0};
    // With a period of 100, a lag of 30 and 250 elapsed, two periods are paid and 80 ticks carry
    // over.
    int periods = int(lag / period);
    lag -= uint64_t(periods) * period;
    return {lag, mode == LoopMode::fast_forward ? periods * fast_frames : periods};
}

int periods_per_frame(int32_t speed) { return speed == SPEED_HALF ? 2 : speed == SPEED_QUARTER ? 4 : 1; }

int fast_forward_frames(int32_t speed) { return speed == FAST_X2 ? 2 : speed == FAST_MAX ? 1 : FAST_FORWARD_FRAMES; }

uint64_t fastest_budget(uint64_t elapsed, uint64_t period) { return std::min(elapsed, period) * FASTEST_QUARTERS / 4; }
