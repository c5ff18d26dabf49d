// The sound card: the queue the audio thread plays from, kept short so that
// sound never lags far behind the picture, and never so short that the card
// runs dry.
#pragma once

#include <SDL.h>

#include <cstdint>

extern SDL_AudioDeviceID audio_device;

// Opens the default output, which starts playing once the first frames have
// queued a cushion; on failure says "no audio" and the run goes on silent.
void open_audio_device();

// Queues one emulated frame's samples when a device is open, the frame is
// heard and the queue is short; `count` is emptied in every case. Then
// starts the device once a cushion is queued, and while it plays nudges the
// audio unit's output rate so that the queue stays near its target. Unheard
// frames (fast forward, slow motion) empty the queue instead, so that normal
// play starts again from a cushion.
void queue_frame_audio(int16_t* samples, int32_t& count, bool unheard);

// Drops whatever is still waiting to be played; the device waits for a new
// cushion before it plays again.
void clear_queued_audio();
