// A video of the pictures shown, encoded on a thread of its own while the
// game runs on. Pictures wait in a short queue of buffers made once. The
// window never waits: when the queue is full a picture is refused and the
// caller carries its frames and sound to the next one. A headless run,
// which must keep every picture, waits for room instead.
#pragma once

#include <cstdint>
#include <string>

struct ClipEncoder;

// Starts the thread for a clip to be written to `path` (through a temporary
// beside it, renamed when the clip ends well). The file is opened when the
// first picture gives the size.
ClipEncoder* start_clip_encoder(const std::string& path);

enum class ClipOffer {
    taken,      // queued: it stands for `frames` frames, the first carrying the sound
    missed,     // the queue was full; nothing was kept
    other_size, // not the size of the clip's first picture; nothing was kept
};

enum class WhenFull { refuse, wait };

// Hands over one picture (0x00RRGGBB, width x height, both even) that stands
// for `frames` frames of the game, with their sound: `count` interleaved
// left/right values at 48 kHz. Copies what it keeps; when the queue is full
// it refuses the picture or waits for room, as `when_full` says.
ClipOffer offer_clip_picture(ClipEncoder* clip, const uint32_t* picture, int width, int height, int frames,
                             const int16_t* samples, int count, WhenFull when_full);

// True once the file could not be opened or written; the clip keeps nothing then.
bool clip_failed(const ClipEncoder* clip);

// No more pictures: the thread encodes what is queued and closes the file.
void finish_clip(ClipEncoder* clip);

// True when the thread has ended, so `end_clip` will not wait.
bool clip_closed(const ClipEncoder* clip);

struct ClipResult {
    bool saved = false;
    int64_t frames = 0; // frames in the file
    std::string error;  // in plain words, when not saved; empty for a clip given no picture
};

// Waits for the thread (after `finish_clip`), frees the clip and says how it went.
ClipResult end_clip(ClipEncoder* clip);
