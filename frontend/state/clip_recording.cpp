/*
 * Gathers the sound and the count of frames run until a shown picture can carry them to the
 * encoder. A refused batch stays and grows until the next picture takes it. Stopping moves the
 * encoder from `recording` to `closing`, where the once-a-pass check collects the result after the
 * thread has ended; only leaving the program waits for it. No clip starts while another is
 * closing, so one encoder at most is alive.
 */
#include "frontend/state/clip_recording.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "frontend/state/clip_encoder.h"
#include "frontend/state/screenshot.h"
#include "frontend/state/settings.h"
#include "frontend/ui/toast.h"

namespace {

// A second of sound; more waits only while the encoder is behind.
constexpr size_t SOUND_RESERVE = 2 * 48000;

struct Recording {
    ClipEncoder* encoder = nullptr; // the clip taking pictures
    std::string path;
    std::vector<int16_t> sound; // of the frames waiting for a picture
    int frames = 0;             // frames waiting for a picture
    int fresh = 0;              // of those, the frames run since the last picture was offered
    int64_t missed = 0;         // frames whose own picture the encoder could not take
};

struct Closing {
    ClipEncoder* encoder = nullptr; // the clip finishing on its thread
    std::string path;
    int64_t missed = 0;
};

Recording recording;
Closing closing;

void toast(const std::string& text) { show_toast(text.c_str(), SDL_GetTicks()); }

// Needs a clip in `recording` and nothing in `closing`, whose encoder would otherwise be
// overwritten before it was joined and freed. Sound still waiting for a picture is dropped.
void stop_recording()
{
    finish_clip(recording.encoder);
    closing = {recording.encoder, recording.path, recording.missed};
    recording = {};
}

// The toast for a clip that has closed.
void tell_result(const ClipResult& result, const Closing& c)
{
    if (!result.saved && result.error.empty()) {
        toast("The clip had no frames - nothing saved");
        return;
    }
    if (!result.saved) {
        fprintf(stderr, "%s\n", result.error.c_str());
        toast(unsaved_text("clip"));
        return;
    }
    std::string text = "Saved " + std::filesystem::path(c.path).filename().string();
    if (c.missed > 0)
        text += " - " + std::to_string(c.missed) + " frames missed";
    toast(text);
}

} // namespace

void toggle_clip_recording()
{
    if (recording.encoder) {
        stop_recording();
        return;
    }
    if (closing.encoder) {
        toast("Still saving the last clip");
        return;
    }
    recording.path = new_pictures_file(".mp4");
    recording.encoder = start_clip_encoder(recording.path);
    recording.sound.reserve(SOUND_RESERVE);
    toast("Recording a clip - F10 to stop");
}

bool clip_recording() { return recording.encoder != nullptr; }

bool clip_wants_picture() { return recording.encoder && recording.frames > 0; }

void keep_clip_frame(const int16_t* samples, int count)
{
    // Only the samples from here on are scaled: those before them already had the volume of their
    // own frame.
    const size_t at = recording.sound.size();
    recording.sound.insert(recording.sound.end(), samples, samples + count);
    scale_by_master_volume(recording.sound.data() + at, count, heard_volume(settings));
    ++recording.frames;
    ++recording.fresh;
}

void offer_shown_picture(const uint32_t* picture, int width, int height)
{
    if (!clip_wants_picture())
        return;
    // Cleared whatever the answer, so that a frame counts as missed once. If 2 frames are refused
    // and 1 more runs before a picture is taken, that picture stands for 3 frames and `missed` is
    // 2.
    const int fresh = recording.fresh;
    recording.fresh = 0;
    switch (offer_clip_picture(recording.encoder, picture, width, height, recording.frames, recording.sound.data(),
                               int(recording.sound.size()), WhenFull::refuse)) {
    case ClipOffer::taken:
        recording.frames = 0;
        recording.sound.clear();
        break;
    case ClipOffer::missed: recording.missed += fresh; break;
    case ClipOffer::other_size: stop_recording(); break;
    }
}

void tend_clip_recording()
{
    // A failed encoder's thread goes on emptying its queue until told to finish, so it has to be
    // stopped here before it can close.
    if (recording.encoder && clip_failed(recording.encoder))
        stop_recording();
    if (closing.encoder && clip_closed(closing.encoder)) {
        const Closing done = closing;
        closing = {};
        tell_result(end_clip(done.encoder), done);
    }
}

void end_clip_recording()
{
    if (recording.encoder)
        stop_recording();
    // The join in `end_clip` holds the program here until the queued pictures are encoded.
    if (closing.encoder) {
        const Closing done = closing;
        closing = {};
        tell_result(end_clip(done.encoder), done);
    }
}
