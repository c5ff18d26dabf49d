/*
 * Draws the menu's bars, list lines and thumbs through one inclusive-edged box fill, and picks a
 * toast row from the panel's rows without drawing anything.
 */
#include "frontend/ui/menu_parts.h"

#include "frontend/ui/text.h"
#include "frontend/ui/toast.h"
#include "render/wide_frame.h"

void fill_box(int left, int top, int right, int bottom, uint32_t colour)
{
    // fill_rect takes exclusive right and bottom edges, hence the added ones.
    fill_rect(left, top, right + 1, bottom + 1, colour);
}

void draw_list_line(int x0, int y, const char* text, bool selected, const ListBar& bar)
{
    if (selected) {
        fill_box(x0 - 4, bar.top, bar.right, bar.bottom, COLOUR_BAR);
        draw_text(x0 - 2, y, "-", COLOUR_TITLE);
    }
    draw_text(x0 + 8, y, text, selected ? COLOUR_SELECTED : COLOUR_ITEM);
}

void draw_list_thumb(int x, int track_top, int track_rows, int first, int shown, int count)
{
    if (count <= shown)
        return;
    const int top = track_top + track_rows * first / count;
    const int bottom = track_top + track_rows * (first + shown) / count - 1;
    fill_box(x, top, x + 1, bottom, COLOUR_HINT);
}

int toast_top_clear_of(const PanelRows& panel)
{
    const int rows = toast_rows(wide_frame.width);
    // The box fills the bottom of a TOAST_ROWS slot, so a shorter toast starts below `top`.
    auto box_top = [&](int top) { return top + TOAST_ROWS - rows; };
    auto clear = [&](int top) { return top + TOAST_ROWS - 1 < panel.top || box_top(top) > panel.bottom; };
    // Either place leaves one empty row between box and panel.
    const int below = panel.bottom + 2 + rows - TOAST_ROWS, above = panel.top - 2 - (TOAST_ROWS - 1);
    if (clear(TOAST_TOP))
        return TOAST_TOP;
    if (below + TOAST_ROWS <= WIDE_HEIGHT)
        return below;
    if (box_top(above) >= 0)
        return above;
    return TOAST_TOP;
}
