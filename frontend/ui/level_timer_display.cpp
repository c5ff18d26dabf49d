#include "frontend/ui/level_timer_display.h"

#include <cstring>

#include "frontend/ui/text.h"
#include "render/wide_frame.h"

namespace {

constexpr uint32_t PANEL = 0x101010;
constexpr uint32_t COLOUR_RUNNING = 0xFFFFFF;
constexpr uint32_t COLOUR_SPLIT = 0xFFD040;
constexpr int MARGIN = 4, PAD = 2, GLYPH = 8;

} // namespace

void draw_level_timer(const LevelTimer& t)
{
    if (!t.running && !(t.has_split && t.since_end < SPLIT_HOLD_FRAMES))
        return;
    char text[24];
    format_level_time(t.frames, text, sizeof text);
    const int width = int(std::strlen(text)) * GLYPH;
    const int right = wide_frame.width - MARGIN, left = right - width - 2 * PAD;
    fill_rect(left, MARGIN, right, MARGIN + GLYPH + 2 * PAD, PANEL);
    draw_text(left + PAD, MARGIN + PAD, text, t.running ? COLOUR_RUNNING : COLOUR_SPLIT);
}
