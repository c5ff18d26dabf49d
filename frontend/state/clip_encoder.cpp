#include "frontend/state/clip_encoder.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "present/video_file.h"

namespace {

// The queue holds about a quarter of a second of pictures, within this much
// memory: enough to ride out the encoder's slow frames (a scene cut, the
// file system's flush) without holding hundreds of megabytes at Scale6x.
constexpr size_t QUEUE_BYTES = size_t(64) << 20;
constexpr size_t MOST_SLOTS = 16;
constexpr size_t FEWEST_SLOTS = 2;
// Sound for the most frames one pass of the window runs (twenty in fast
// forward), so that a slot's sound is never allocated while the game runs.
constexpr size_t SLOT_SAMPLES = 20 * 2048;

struct Slot {
    std::vector<uint32_t> pixels;
    std::vector<int16_t> samples;
    int frames = 0;
};

} // namespace

struct ClipEncoder {
    std::string path;
    int width = 0, height = 0;
    std::vector<Slot> slots; // made at the first picture, never grown

    std::mutex lock;
    std::condition_variable wake; // a picture queued, or the end
    std::condition_variable room; // a slot freed
    size_t first = 0, queued = 0; // under `lock`
    bool finishing = false;       // under `lock`

    std::atomic<bool> failed{false};
    std::atomic<bool> closed{false};
    ClipResult result; // the thread's, read after it ended
    std::thread thread;
};

namespace {

// Encodes one slot: its picture once per frame it stands for, the sound with the first.
bool encode_slot(VideoFile* video, const Slot& s)
{
    bool ok = add_video_frame(video, s.pixels.data(), s.samples.data(), int(s.samples.size()));
    for (int i = 1; ok && i < s.frames; ++i)
        ok = add_video_frame(video, s.pixels.data(), nullptr, 0);
    return ok;
}

std::string written_error(const std::string& path)
{
    return "Couldn't write the video " + path + ": check the free space and that the folder can be written.";
}

void encode_clip(ClipEncoder* c)
{
    VideoFile* video = nullptr;
    for (;;) {
        std::unique_lock<std::mutex> held(c->lock);
        c->wake.wait(held, [c] { return c->queued > 0 || c->finishing; });
        if (c->queued == 0)
            break;
        const Slot& s = c->slots[c->first];
        held.unlock();
        // Once the clip has failed the queue is only emptied, so that the
        // game's side sees the failure and not a full queue.
        if (!c->failed && !video) {
            video = open_video(c->path.c_str(), c->width, c->height, c->result.error);
            c->failed = !video;
        }
        if (!c->failed && !encode_slot(video, s)) {
            c->failed = true;
            c->result.error = written_error(c->path);
        }
        held.lock();
        c->first = (c->first + 1) % c->slots.size();
        --c->queued;
        c->room.notify_one();
    }
    if (video) {
        c->result.frames = video_frames(video);
        c->result.saved = close_video(video) && !c->failed;
        if (!c->result.saved && c->result.error.empty())
            c->result.error = written_error(c->path);
    }
    c->closed = true;
}

} // namespace

ClipEncoder* start_clip_encoder(const std::string& path)
{
    auto* c = new ClipEncoder;
    c->path = path;
    c->thread = std::thread(encode_clip, c);
    return c;
}

ClipOffer offer_clip_picture(ClipEncoder* c, const uint32_t* picture, int width, int height, int frames,
                             const int16_t* samples, int count, WhenFull when_full)
{
    if (c->slots.empty()) {
        c->width = width;
        c->height = height;
        const size_t bytes = size_t(width) * size_t(height) * 4;
        c->slots.resize(std::clamp(QUEUE_BYTES / std::max<size_t>(bytes, 1), FEWEST_SLOTS, MOST_SLOTS));
        for (Slot& s : c->slots) {
            s.pixels.resize(size_t(width) * size_t(height));
            s.samples.reserve(SLOT_SAMPLES);
        }
    }
    if (width != c->width || height != c->height)
        return ClipOffer::other_size;
    size_t free_slot = 0;
    {
        std::unique_lock<std::mutex> held(c->lock);
        if (when_full == WhenFull::wait)
            c->room.wait(held, [c] { return c->queued < c->slots.size(); });
        else if (c->queued == c->slots.size())
            return ClipOffer::missed;
        free_slot = (c->first + c->queued) % c->slots.size();
    }
    // The thread reads only queued slots, so this one is the caller's until it is counted in.
    Slot& s = c->slots[free_slot];
    std::memcpy(s.pixels.data(), picture, s.pixels.size() * 4);
    s.samples.assign(samples, samples + count);
    s.frames = frames;
    {
        std::lock_guard<std::mutex> held(c->lock);
        ++c->queued;
    }
    c->wake.notify_one();
    return ClipOffer::taken;
}

bool clip_failed(const ClipEncoder* c) { return c->failed; }

void finish_clip(ClipEncoder* c)
{
    {
        std::lock_guard<std::mutex> held(c->lock);
        c->finishing = true;
    }
    c->wake.notify_one();
}

bool clip_closed(const ClipEncoder* c) { return c->closed; }

ClipResult end_clip(ClipEncoder* c)
{
    finish_clip(c);
    c->thread.join();
    ClipResult result = c->result;
    delete c;
    return result;
}
