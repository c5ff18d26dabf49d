// Three measures of whether the side bands of a wide picture look as if the
// game had been made wide, each read from the composed wide picture and the
// console's own picture beside it:
// - flicker: the bands change a lot from one frame to the next while the
//   console's picture hardly changes;
// - lost texture: a row whose console pixels next to a seam repeat a pattern
//   of two colours or more, beside a band row of one flat colour;
// - cloned object: a 16 x 16 block repeated side by side along a band row
//   although the console's picture holds it at most once.
#pragma once

#include <cstdint>
#include <vector>

// One composed frame: the wide picture and the console's picture it was
// composed around (256 x 240 colours, 0x00RRGGBB).
struct ComposedFrame {
    int width = 0; // of the wide picture; the console's picture is centred
    // Level mode draws the whole picture from the game's map: the bands are
    // the level itself, nothing continued, so only flicker is measured there.
    bool level_map = false;
    std::vector<uint32_t> wide;
    std::vector<uint32_t> console;
};

// The wide frame and the console's picture as they are now.
ComposedFrame take_composed_frame();

// A frame flickers when the bands changed by more than this many pixels
// since the frame before...
constexpr int FLICKER_BAND_PIXELS = 2000;
// ... while the console's part of the picture changed by at most this many.
constexpr int FLICKER_STILL_CENTRE_PIXELS = 1000;

// Pixels that differ between two frames of one width: in the bands of the
// wide picture, and in the centre, the console's picture (columns 8..255)
// that the bands surround.
struct FrameChange {
    int band = 0, centre = 0;
};
FrameChange frame_change(const ComposedFrame& before, const ComposedFrame& after);
bool flickers(const ComposedFrame& before, const ComposedFrame& after);

// The rows (counted once per side) that lose a texture at a seam.
int lost_texture_rows(const ComposedFrame& frame);
// A scene may have this many such rows: a cloud's outline running into
// the seam repeats briefly without being a texture.
constexpr int LOST_TEXTURE_ROWS_ALLOWED = 8;

// The distinct 16 x 16 blocks of three colours or more that a band repeats
// three times or more side by side, at a spacing of 16 to 64 pixels (the
// copies of one object touching or evenly spaced), and that the console's
// picture holds at most once.
int cloned_blocks(const ComposedFrame& frame);

// The three figures of a sequence of frames.
struct BandFigures {
    int flicker_frames = 0;    // frames that flicker against the one before
    int lost_texture_rows = 0; // the most in one frame
    int cloned_blocks = 0;     // the most in one frame
};

// Measures each frame of a sequence as it is composed.
struct BandWatch {
    BandFigures figures;
    ComposedFrame last;
    void watch(ComposedFrame frame);
    void watch_now() { watch(take_composed_frame()); }
};
