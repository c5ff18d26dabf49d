// The cushion of sound waiting in the device's queue. The device takes
// 1024-frame buffers on its own clock; whenever it finds fewer queued it
// plays silence for the rest, which a player hears as a click. So it is held
// back until a cushion of about two buffers is queued, and from then on the
// mixer's output rate is nudged by at most half a percent, faster when the
// queue runs low and slower when it runs high, so that the cushion stays
// whatever the difference between the sound card's crystal and the clock
// that paces the frames. A change that small and that slow is no pitch a
// player can hear.
#pragma once

#include <cstdint>

// One device buffer: 1024 stereo frames of 16-bit values.
constexpr uint32_t DEVICE_BUFFER_BYTES = 4096;
// The device starts playing once this much is queued.
constexpr uint32_t QUEUE_START_BYTES = 2 * DEVICE_BUFFER_BYTES;
// The level, read after each frame's samples were queued, that the rate
// control holds on average: 50 ms. Readings swing about a buffer around it,
// as the device takes whole buffers and frames come a few milliseconds early
// or late.
constexpr uint32_t QUEUE_TARGET_BYTES = 9600;
// Largest change of the output rate, either way.
constexpr double RATE_NUDGE_LIMIT = 0.005;

struct QueueControl {
    bool playing;            // the cushion was reached and the device plays
    double smoothed_offset;  // bytes above the target, averaged over about 32 frames
    double drift;            // the share of the nudge that the clocks' difference needs, learned slowly
    double rate;             // output frames made per nominal frame, 1 within RATE_NUDGE_LIMIT
};

constexpr QueueControl QUEUE_CONTROL_START = {false, 0.0, 0.0, 1.0};

// After a frame's samples went to the queue, with `queued_bytes` now waiting:
// starts the device once the cushion is there, and while it plays, moves the
// rate to bring the level back to the target; holds the device back again
// when even with the frame's samples less than a buffer is queued.
QueueControl after_frame_queued(QueueControl control, uint32_t queued_bytes);

// After the queue was emptied (menu, rewind, fast forward): the device waits
// for a new cushion. The learned drift is kept, as the clocks are the same.
QueueControl after_queue_cleared(QueueControl control);
