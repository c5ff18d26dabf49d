// F10: the window's pictures with their sound, as heard, recorded into an
// MP4 clip in the pictures folder, named as the screenshots are. Each frame
// the game runs is one frame of the clip, with the picture shown after it;
// the menu, rewinding and a pause add nothing, so the clip is the play.
#pragma once

#include <cstdint>

// Starts a clip, or ends the one being recorded.
void toggle_clip_recording();

// True while a clip takes pictures: the window shows its dot, and the loop
// hands it the sound of every frame and every picture shown.
bool clip_recording();

// True while frames ran since the last picture a clip took: this pass's
// picture is wanted.
bool clip_wants_picture();

// One frame's sound as the device is given it, before the master volume;
// the frame waits for the next picture.
void keep_clip_frame(const int16_t* samples, int count);

// The picture shown after the frames kept since the last one; nothing when
// no frame ran. A picture of another size ends the clip, kept as it is.
void offer_shown_picture(const uint32_t* picture, int width, int height);

// Once a pass: a clip whose file failed is ended, and a clip closed on its
// thread says how it went in a toast.
void tend_clip_recording();

// Leaving the program: the clip being recorded or closed is finished.
void end_clip_recording();
