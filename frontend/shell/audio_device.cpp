#include "frontend/shell/audio_device.h"

#include <cstdio>

#include "audio/mixer.h"
#include "audio/queue_control.h"
#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "game/env_switches.h"
#include "game/machine.h"

SDL_AudioDeviceID audio_device = 0;

namespace {

QueueControl queue_control = QUEUE_CONTROL_START;

// With PMB_SNDDBG set, the bytes still queued after each frame go to
// standard error with the time in milliseconds and the output rate's nudge,
// one "queue %u at %u rate %+.3f%%" line a frame.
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
    // Opened paused: it starts once the first frames have queued a cushion.
    audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (audio_device == 0) {
        fprintf(stderr, "no audio: %s\n", SDL_GetError());
        return;
    }
    queue_control = QUEUE_CONTROL_START;
    print_queue_level = env_switches.sound_debug;
}

void queue_frame_audio(int16_t* samples, int32_t& count, bool unheard)
{
    if (audio_device != 0 && unheard) {
        // The cushion is built afresh after unheard frames.
        clear_queued_audio();
    } else if (audio_device != 0) {
        if (queue_has_room(SDL_GetQueuedAudioSize(audio_device))) {
            scale_by_master_volume(samples, count, heard_volume(settings));
            SDL_QueueAudio(audio_device, samples, uint32_t(count) * 2);
        }
        bool was_playing = queue_control.playing;
        queue_control = after_frame_queued(queue_control, SDL_GetQueuedAudioSize(audio_device));
        if (queue_control.playing != was_playing)
            SDL_PauseAudioDevice(audio_device, queue_control.playing ? 0 : 1);
        set_output_rate(machine.audio.apu, queue_control.rate);
    }
    if (audio_device != 0 && print_queue_level)
        fprintf(stderr, "queue %u at %u rate %+.3f%%\n", SDL_GetQueuedAudioSize(audio_device), SDL_GetTicks(),
                (queue_control.rate - 1.0) * 100.0);
    count = 0;
}

void clear_queued_audio()
{
    if (audio_device == 0)
        return;
    SDL_ClearQueuedAudio(audio_device);
    if (queue_control.playing)
        SDL_PauseAudioDevice(audio_device, 1);
    queue_control = after_queue_cleared(queue_control);
}
