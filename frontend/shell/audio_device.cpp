#include "frontend/shell/audio_device.h"

#include <cstdio>
#include <cstdlib>

#include "audio/mixer.h"
#include "frontend/state/settings.h"

SDL_AudioDeviceID audio_device = 0;

namespace {

// With PMB_SNDDBG set, the bytes still queued after each frame go to
// standard error with the time in milliseconds, one "queue %u at %u" line a
// frame.
bool print_queue_level = false;

} // namespace

void open_audio_device()
{
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;
    audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (audio_device == 0) {
        fprintf(stderr, "no audio: %s\n", SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(audio_device, 0);
    print_queue_level = getenv("PMB_SNDDBG") != nullptr;
}

void queue_frame_audio(int16_t* samples, int32_t& count, bool fast_forward)
{
    if (audio_device != 0 && !fast_forward && queue_has_room(SDL_GetQueuedAudioSize(audio_device))) {
        scale_by_master_volume(samples, count, settings.volume);
        SDL_QueueAudio(audio_device, samples, uint32_t(count) * 2);
    }
    if (audio_device != 0 && print_queue_level)
        fprintf(stderr, "queue %u at %u\n", SDL_GetQueuedAudioSize(audio_device), SDL_GetTicks());
    count = 0;
}

void clear_queued_audio()
{
    if (audio_device != 0)
        SDL_ClearQueuedAudio(audio_device);
}
