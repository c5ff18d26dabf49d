/*
 * Compares a wide picture with the console's own picture to find side bands that look wrong. The
 * colours are first copied out of the renderer's globals into a ComposedFrame, and the measures
 * work on such copies, so two moments can be compared. The flicker test takes two frames of equal
 * width; the texture and clone tests take one, and give 0 for a picture without bands or in level
 * mode. BandWatch runs all three on each frame and keeps that frame for the next comparison.
 */
#include "tests/support/band_measures.h"

#include <algorithm>
#include <unordered_set>

#include "render/render_mode.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"

namespace {

constexpr int SEAM_STRIP = 64;      // console pixels next to a seam that a texture shows in
constexpr int MIN_PERIOD = 2;       // a texture's shortest repeat...
constexpr int MAX_PERIOD = 32;      // ... and longest, in the 64 pixels
constexpr int SECOND_COLOUR_PERCENT = 15; // of the strip: two colours, not one with a speck
constexpr int FLAT_PERCENT = 90;    // of the band row in one colour: flat
constexpr int BLOCK = 16;           // side of a block compared for clones
constexpr int MIN_BLOCK_COLOURS = 3; // fewer is flat or a two-colour texture, no object
constexpr int MIN_COPIES = 3;       // side by side in a band row: a row of clones
constexpr int MAX_SPACING = 64;     // between copies of one object

// Console columns 0 to 7 belong to the left band, so it ends 8 pixels inside the console's
// picture; the bound is exclusive.
int band_end_left(int width) { return centre_offset(width) + 8; }
int band_start_right(int width) { return centre_offset(width) + 256; }

bool in_band(int width, int x) { return x < band_end_left(width) || x >= band_start_right(width); }

// The counts of the most frequent colour of n pixels and of the next most
// frequent (a row holds few colours: a short list is quickest).
void two_commonest(const uint32_t* p, int n, int& first, int& second)
{
    // Enough for a strip, which has 64 pixels. In a longer run a 65th colour is left uncounted,
    // while colours already listed still count.
    constexpr int KEPT = 64;
    uint32_t colours[KEPT];
    int counts[KEPT], size = 0;
    for (int i = 0; i < n; ++i) {
        int k = 0;
        while (k < size && colours[k] != p[i])
            ++k;
        if (k == size) {
            if (size == KEPT)
                continue;
            colours[size] = p[i];
            counts[size++] = 0;
        }
        ++counts[k];
    }
    first = second = 0;
    for (int k = 0; k < size; ++k) {
        // Counts of 5, 9 and 7 give 9 and 7; a tie for the lead gives the same number twice.
        if (counts[k] > first) {
            second = first;
            first = counts[k];
        } else if (counts[k] > second) {
            second = counts[k];
        }
    }
}

bool strip_repeats(const uint32_t* strip)
{
    // A period p holds when the strip equals itself moved by p pixels, so at 32 its first half is
    // compared with its second. A strip of one colour passes at 2, which is why the caller also
    // asks for a second colour.
    for (int p = MIN_PERIOD; p <= MAX_PERIOD; ++p)
        if (std::equal(strip, strip + SEAM_STRIP - p, strip + p))
            return true;
    return false;
}

// Hashes of every 16 x 16 block of a picture `w` x `h`, by its top-left
// corner, (w - 15) per row: polynomial hashes of each row's 16-pixel runs,
// rolled along the row, then of 16 runs down, rolled down the picture.
std::vector<uint64_t> block_hashes(const uint32_t* pixels, int w, int h)
{
    constexpr uint64_t ACROSS = 0x9E3779B97F4A7C15ull, DOWN = 0xC2B2AE3D27D4EB4Full;
    // After the loop these are the multipliers to the 15th power, the weight of a window's oldest
    // entry. Sums wrap at 64 bits, which keeps the rolling exact.
    uint64_t across_out = 1, down_out = 1; // the factors of the term that leaves the window
    for (int i = 0; i < BLOCK - 1; ++i) {
        across_out *= ACROSS;
        down_out *= DOWN;
    }
    // Both sides must be at least 16 pixels, or there is no block to hash.
    const int across = w - BLOCK + 1, down = h - BLOCK + 1;
    std::vector<uint64_t> runs(size_t(across) * h);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = pixels + y * w;
        uint64_t r = 0;
        // The 1 added to each colour here is taken off again in the rolling step; the two must
        // match or the hashes drift apart.
        for (int c = 0; c < BLOCK; ++c)
            r = r * ACROSS + row[c] + 1;
        for (int x = 0;; ++x) {
            runs[size_t(y) * across + x] = r;
            // Stopping before the roll keeps row[x + BLOCK] inside the row.
            if (x + 1 == across)
                break;
            r = (r - (row[x] + 1) * across_out) * ACROSS + row[x + BLOCK] + 1;
        }
    }
    std::vector<uint64_t> blocks(size_t(across) * down);
    for (int x = 0; x < across; ++x) {
        uint64_t b = 0;
        for (int r = 0; r < BLOCK; ++r)
            b = b * DOWN + runs[size_t(r) * across + x];
        for (int y = 0;; ++y) {
            blocks[size_t(y) * across + x] = b;
            if (y + 1 == down)
                break;
            b = (b - runs[size_t(y) * across + x] * down_out) * DOWN + runs[size_t(y + BLOCK) * across + x];
        }
    }
    return blocks;
}

bool has_colours(const uint32_t* pixels, int w, int x, int y, int wanted)
{
    // The colour that reaches `wanted` returns before it is stored, so at most wanted - 1 slots
    // are used: two for 3.
    uint32_t seen[MIN_BLOCK_COLOURS];
    int count = 0;
    for (int r = 0; r < BLOCK; ++r)
        for (int c = 0; c < BLOCK; ++c) {
            const uint32_t p = pixels[(y + r) * w + x + c];
            if (std::find(seen, seen + count, p) != seen + count)
                continue;
            if (count + 1 >= wanted)
                return true;
            seen[count++] = p;
        }
    return false;
}

} // namespace

ComposedFrame take_composed_frame()
{
    ComposedFrame frame;
    frame.width = wide_frame.width;
    frame.level_map = wide_view.mode == RenderMode::level;
    frame.wide.assign(wide_frame.pixels, wide_frame.pixels + size_t(frame.width) * WIDE_HEIGHT);
    frame.console.resize(size_t(FRAME_WIDTH) * FRAME_HEIGHT);
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        ppu_row_colours(y, 0, frame.console.data() + y * FRAME_WIDTH);
    return frame;
}

FrameChange frame_change(const ComposedFrame& before, const ComposedFrame& after)
{
    FrameChange change;
    // Frames of different widths can't be matched pixel by pixel; the zeros returned mean that a
    // change of width is no flicker.
    if (before.width != after.width)
        return change;
    for (int y = 0; y < WIDE_HEIGHT; ++y)
        for (int x = 0; x < after.width; ++x) {
            const size_t i = size_t(y) * after.width + x;
            change.band += in_band(after.width, x) && before.wide[i] != after.wide[i];
        }
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 8; x < FRAME_WIDTH; ++x)
            change.centre += before.console[y * FRAME_WIDTH + x] != after.console[y * FRAME_WIDTH + x];
    return change;
}

bool flickers(const ComposedFrame& before, const ComposedFrame& after)
{
    const FrameChange change = frame_change(before, after);
    return change.band > FLICKER_BAND_PIXELS && change.centre <= FLICKER_STILL_CENTRE_PIXELS;
}

int lost_texture_rows(const ComposedFrame& frame)
{
    const int w = frame.width;
    if (w <= FRAME_WIDTH || frame.level_map)
        return 0;
    int rows = 0;
    for (int y = 0; y < WIDE_HEIGHT; ++y)
        for (const bool left : {true, false}) {
            const uint32_t* strip = frame.console.data() + y * FRAME_WIDTH + (left ? 8 : FRAME_WIDTH - SEAM_STRIP);
            if (!strip_repeats(strip))
                continue;
            int first, second;
            two_commonest(strip, SEAM_STRIP, first, second);
            // The bar is 960, so the second colour needs 10 of the 64 pixels; 9 give 900 and the
            // row is passed over.
            if (second * 100 < SEAM_STRIP * SECOND_COLOUR_PERCENT)
                continue;
            const int band_first = left ? 0 : band_start_right(w);
            const int band_width = left ? band_end_left(w) : w - band_start_right(w);
            two_commonest(frame.wide.data() + y * w + band_first, band_width, first, second);
            // A band 80 pixels wide is flat from 73 pixels of one colour, since 72 only equals the
            // limit of 7200.
            rows += first * 100 > band_width * FLAT_PERCENT;
        }
    return rows;
}

int cloned_blocks(const ComposedFrame& frame)
{
    const int w = frame.width;
    if (w <= FRAME_WIDTH || frame.level_map)
        return 0;
    // How often each block occurs anywhere in the console's picture.
    std::vector<uint64_t> console_blocks = block_hashes(frame.console.data(), FRAME_WIDTH, FRAME_HEIGHT);
    // equal_range below needs the hashes in order.
    std::sort(console_blocks.begin(), console_blocks.end());

    const std::vector<uint64_t> blocks = block_hashes(frame.wide.data(), w, WIDE_HEIGHT);
    const int across = w - BLOCK + 1;
    std::unordered_set<uint64_t> checked, clones;
    for (int y = 0; y + BLOCK <= WIDE_HEIGHT; ++y) {
        const uint64_t* hashes = blocks.data() + size_t(y) * across;
        for (const bool left : {true, false}) {
            const int first = left ? 0 : band_start_right(w);
            const int end = left ? band_end_left(w) : w;
            for (int x = first; x + BLOCK <= end; ++x) {
                // Tries the closest spacing first. At 16 three copies take 48 pixels, so a
                // narrower band can't hold a row of clones; at 64 they take 144.
                int spacing = BLOCK;
                for (; spacing <= MAX_SPACING && x + (MIN_COPIES - 1) * spacing + BLOCK <= end; ++spacing) {
                    bool copies = true;
                    for (int n = 1; n < MIN_COPIES && copies; ++n)
                        copies = hashes[x + n * spacing] == hashes[x];
                    if (copies)
                        break;
                }
                // Either bound passed means the search ran out without copies. The insert comes
                // last, so only blocks with copies are remembered and each distinct one is looked
                // up once.
                if (spacing > MAX_SPACING || x + (MIN_COPIES - 1) * spacing + BLOCK > end ||
                    !checked.insert(hashes[x]).second)
                    continue;
                const auto range = std::equal_range(console_blocks.begin(), console_blocks.end(), hashes[x]);
                if (range.second - range.first <= 1 && has_colours(frame.wide.data(), w, x, y, MIN_BLOCK_COLOURS))
                    clones.insert(hashes[x]);
            }
        }
    }
    // Blocks are taken at every pixel offset, so one repeated object can add several distinct
    // blocks.
    return int(clones.size());
}

void BandWatch::watch(ComposedFrame frame)
{
    // An empty `last` means no frame came before, so the first frame can't flicker.
    if (!last.wide.empty() && flickers(last, frame))
        ++figures.flicker_frames;
    figures.lost_texture_rows = std::max(figures.lost_texture_rows, lost_texture_rows(frame));
    figures.cloned_blocks = std::max(figures.cloned_blocks, cloned_blocks(frame));
    // Moved at the end, as the measures above still read it.
    last = std::move(frame);
}
