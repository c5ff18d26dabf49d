#include "frontend/shell/frame_pacing.h"

uint64_t frame_period(uint64_t counter_frequency) { return uint64_t(double(counter_frequency) / NES_FRAME_RATE); }

PaceStep pace_frames(uint64_t lag, uint64_t elapsed, uint64_t period, LoopMode mode)
{
    const uint64_t cap = LAG_CAP_PERIODS * period;
    lag = elapsed >= cap || lag + elapsed > cap ? cap : lag + elapsed;
    if (mode == LoopMode::paused || period == 0)
        return {0, 0};
    int periods = int(lag / period);
    lag -= uint64_t(periods) * period;
    return {lag, mode == LoopMode::fast_forward ? periods * FAST_FORWARD_FRAMES : periods};
}
