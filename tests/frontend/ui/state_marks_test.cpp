// The marks of the states that outlast a toast: "Paused" and the recording's
// red dot with its frame count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "frontend/ui/hold_marker.h"
#include "frontend/ui/state_marks.h"
#include "frontend/ui/text.h"
#include "render/wide_frame.h"

namespace {

// Draws the paused label and the recording mark straight into the shared wide_frame at three
// picture widths and checks the result pixel by pixel. The fixture swaps the global rom_image for
// a synthetic font, so expected colours don't depend on real glyph shapes. Each check first sets
// the width, then floods the frame with SCENE, then draws; any pixel that no longer equals SCENE
// counts as drawn.
constexpr uint32_t SCENE = 0x3C8CF0;

// Every glyph a solid cell in the colour asked for.
class StateMarks : public ::testing::Test {
protected:
    std::vector<uint8_t> chr = std::vector<uint8_t>(0x9800, 0);
    RomImage saved_;

    void SetUp() override
    {
        saved_ = rom_image;
        for (int ch = 1; ch < 128; ++ch) {
            const int at = font_offset(char(ch));
            if (at < 0)
                continue;
            // Digits take the text colour from pixel value 2 and letters from value 3, so a
            // digit's low plane stays 0 while its high plane is full.
            std::memset(&chr[size_t(at)], ch >= '0' && ch <= '9' ? 0 : 0xFF, 8);
            std::memset(&chr[size_t(at) + 8], 0xFF, 8);
        }
        rom_image = RomImage{};
        rom_image.chr = chr.data();
        rom_image.chr_size = chr.size();
    }
    void TearDown() override { rom_image = saved_; }

    // The row stride is the current width, so wide_frame.width must be set before filling or
    // reading.
    uint32_t at(int x, int y) const { return wide_frame.pixels[y * wide_frame.width + x]; }

    // Pixels changed outside the box [left, right) x [top, bottom).
    int changed_outside(int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = 0; y < WIDE_HEIGHT; ++y)
            for (int x = 0; x < wide_frame.width; ++x)
                n += (x < left || x >= right || y < top || y >= bottom) && at(x, y) != SCENE;
        return n;
    }
};

TEST_F(StateMarks, PausedLabelInABoxCentredBelowTheCounters)
{
    for (int width : {256, 432, 560}) {
        wide_frame.width = width;
        std::fill(wide_frame.pixels, wide_frame.pixels + width * WIDE_HEIGHT, SCENE);
        draw_paused_label();
        // The box is 60 wide: six 8-pixel letters and 6 pixels of padding on each side. At width
        // 256 it starts at x = 98.
        const int box = 8 * 6 + 12, left = (width - box) / 2, bottom = PAUSED_LABEL_TOP + PAUSED_LABEL_HEIGHT;
        EXPECT_EQ(changed_outside(left, PAUSED_LABEL_TOP, left + box, bottom), 0) << width;
        EXPECT_EQ(at(left, PAUSED_LABEL_TOP), 0x101010u) << width;
        EXPECT_EQ(at(left + box - 1, bottom - 1), 0x101010u) << width;
        // Six letters, white, from six columns in.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(at(left + 6 + 8 * i, PAUSED_LABEL_TOP + 3), 0xFFFFFFu) << width << " letter " << i;
        EXPECT_EQ(at(left + 5, PAUSED_LABEL_TOP + 3), 0x101010u) << width;
    }
}

// Right-aligned under the fast-forward sign: the count's last digit ends
// where the sign does, and the dot moves left as the count grows.
TEST_F(StateMarks, RecordingDotAndFrameCountInTheTopRightCorner)
{
    for (int width : {256, 432, 560}) {
        wide_frame.width = width;
        const int right = hold_marker_left(width) + HOLD_MARKER_WIDTH;
        // From one digit, zero included, up to the ten digits of the largest uint32_t.
        for (uint32_t frames : {0u, 7u, 12345u, 4294967295u}) {
            const int digits = int(std::to_string(frames).size());
            // For 12345 the text starts 40 pixels left of the sign's right edge, and the dot ends
            // 3 pixels before that.
            const int text_left = right - 8 * digits, dot_left = text_left - 3 - RECORDING_DOT;
            std::fill(wide_frame.pixels, wide_frame.pixels + width * WIDE_HEIGHT, SCENE);
            draw_recording_mark(frames);
            const std::string where = std::to_string(width) + " " + std::to_string(frames);
            // The box is one pixel larger at the left and top for the dot's rim, but not at the
            // right, where the digits must end flush.
            EXPECT_EQ(changed_outside(dot_left - 1, RECORDING_MARK_TOP - 1, right, RECORDING_MARK_TOP + 8), 0)
                << where;
            int red = 0;
            for (int y = RECORDING_MARK_TOP; y < RECORDING_MARK_TOP + RECORDING_DOT; ++y)
                for (int x = dot_left; x < dot_left + RECORDING_DOT; ++x)
                    red += at(x, y) == RECORDING_RED;
            EXPECT_EQ(red, 37) << where << ": a disc of 3, 5, 7, 7, 7, 5 and 3 pixels";
            EXPECT_EQ(at(dot_left + 3, RECORDING_MARK_TOP - 1), 0u) << where << ": the dot's dark rim";
            for (int d = 0; d < digits; ++d)
                EXPECT_EQ(at(text_left + 8 * d, RECORDING_MARK_TOP), 0xFFFFFFu) << where << " digit " << d;
            EXPECT_EQ(at(right - 1, RECORDING_MARK_TOP + 7), 0xFFFFFFu) << where;
        }
    }
}

} // namespace
