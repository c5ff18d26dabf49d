#include "audio/queue_control.h"

#include <algorithm>

namespace {

// Readings swing by a device buffer and by the frames' jitter; averaging over
// about half a second keeps that swing out of the rate.
constexpr double SMOOTHING = 1.0 / 32;
// An averaged offset of this many bytes asks for the whole nudge.
constexpr double FULL_NUDGE_OFFSET = 2048.0;
// The drift term moves by the proportional term over this many frames, so a
// steady difference of clocks ends up carried by it and the level returns to
// the target instead of settling beside it.
constexpr double DRIFT_FRAMES = 300.0;

} // namespace

QueueControl after_frame_queued(QueueControl control, uint32_t queued_bytes)
{
    if (!control.playing) {
        control.playing = queued_bytes >= QUEUE_START_BYTES;
        return control;
    }
    // Less than a buffer even with this frame's samples: the device is running
    // dry (after a stall, or on a card faster than the nudge can follow). It
    // waits for a whole cushion again rather than play a string of short
    // buffers while the rate slowly refills it.
    if (queued_bytes < DEVICE_BUFFER_BYTES) {
        control.playing = false;
        return control;
    }
    double offset = double(queued_bytes) - double(QUEUE_TARGET_BYTES);
    control.smoothed_offset += SMOOTHING * (offset - control.smoothed_offset);
    double proportional = RATE_NUDGE_LIMIT * control.smoothed_offset / FULL_NUDGE_OFFSET;
    control.drift = std::clamp(control.drift + proportional / DRIFT_FRAMES, -RATE_NUDGE_LIMIT, RATE_NUDGE_LIMIT);
    control.rate = 1.0 - std::clamp(proportional + control.drift, -RATE_NUDGE_LIMIT, RATE_NUDGE_LIMIT);
    return control;
}

QueueControl after_queue_cleared(QueueControl control)
{
    control.playing = false;
    control.smoothed_offset = 0.0;
    control.rate = 1.0 - control.drift;
    return control;
}
