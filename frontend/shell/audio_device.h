// The sound card: the queue the audio thread plays from, kept short so that
// sound never lags far behind the picture.
#pragma once

#include <SDL.h>

#include <cstdint>

extern SDL_AudioDeviceID audio_device;

// Opens and unpauses the default output; on failure says "no audio" and the
// run goes on silent.
void open_audio_device();

// Queues one emulated frame's samples when a device is open, the game is not
// fast-forwarding and the queue is short; `count` is emptied in every case.
void queue_frame_audio(int16_t* samples, int32_t& count, bool fast_forward);

// Drops whatever is still waiting to be played.
void clear_queued_audio();
