#include "frontend/ui/level_timer_display.h"

#include <cstring>

#include "frontend/ui/text.h"
#include "render/wide_frame.h"

namespace {

constexpr uint32_t PANEL = 0x101010;
constexpr uint32_t COLOUR_RUNNING = 0xFFFFFF;
constexpr uint32_t COLOUR_SPLIT = 0xFFD040;
constexpr int MARGIN = 4, PAD = 2, GLYPH = 8;
// An assisted run's dot, before the time: 4 x 4 without its corners, in a
// cell of its own.
constexpr uint32_t COLOUR_ASSISTED = 0xFF8020;
constexpr int DOT = 4, DOT_CELL = DOT + 2;

// A cross of two bars, so a 4 x 4 square without its corners.
void draw_dot(int left, int top)
{
    fill_rect(left, top + 1, left + DOT, top + DOT - 1, COLOUR_ASSISTED);
    fill_rect(left + 1, top, left + DOT - 1, top + DOT, COLOUR_ASSISTED);
}

} // namespace

void draw_level_timer(const LevelTimer& t)
{
    if (!t.running && !(t.has_split && t.since_end < SPLIT_HOLD_FRAMES))
        return;
    char text[24];
    format_level_time(t.frames, text, sizeof text);
    const int width = int(std::strlen(text)) * GLYPH + (t.assisted ? DOT_CELL : 0);
    const int right = wide_frame.width - MARGIN, left = right - width - 2 * PAD;
    fill_rect(left, MARGIN, right, MARGIN + GLYPH + 2 * PAD, PANEL);
    if (t.assisted)
        draw_dot(left + PAD, MARGIN + PAD + (GLYPH - DOT) / 2 - 1);
    draw_text(right - PAD - int(std::strlen(text)) * GLYPH, MARGIN + PAD, text,
              t.running ? COLOUR_RUNNING : COLOUR_SPLIT);
}
