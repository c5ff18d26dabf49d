// The parts the pause menu's pages are drawn with: panels, list lines on
// their selection bar, a list's window that follows the cursor with a thumb
// that shows where it lies, and the toast's place beside a page's panel.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>

// Colours every page uses.
constexpr uint32_t COLOUR_TITLE = 0xFFD040;
constexpr uint32_t COLOUR_SELECTED = 0xFFFFFF;
constexpr uint32_t COLOUR_ITEM = 0xC0C0C0;
constexpr uint32_t COLOUR_HINT = 0x909090;
constexpr uint32_t COLOUR_WARNING = 0xE06060;
constexpr uint32_t COLOUR_BAR = 0x2040A0;
constexpr uint32_t COLOUR_PANEL = 0x000000;

// The keys that take what is under the cursor, and those that go back.
inline bool is_enter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_SPACE || key == SDLK_x; }
inline bool is_back(SDL_Keycode key) { return key == SDLK_BACKSPACE || key == SDLK_ESCAPE; }

// A panel or bar over inclusive ranges, as the pages are laid out.
void fill_box(int left, int top, int right, int bottom, uint32_t colour);

// The bar behind a list line under the cursor, its edges inclusive; it
// starts four columns left of the line.
struct ListBar {
    int top, bottom, right;
};

// A page's list line at (x0, y), its text from x0 + 8: under the cursor, on
// its bar with a marker before it.
void draw_list_line(int x0, int y, const char* text, bool selected, const ListBar& bar);

// The first line shown of `count` lines in `rows` rows so that line `cursor`
// is in view: `first` when it already is, else moved as little as it takes.
inline int first_shown(int cursor, int first, int rows, int count)
{
    if (count <= rows)
        return 0;
    if (cursor < first)
        first = cursor;
    if (cursor >= first + rows)
        first = cursor - rows + 1;
    return std::clamp(first, 0, count - rows);
}

// A list of `count` lines showing `shown` of them from `first` has a thumb two
// columns wide at column x, in a track of `track_rows` rows from row
// `track_top`: where the lines shown lie in the whole list. Nothing for a list
// that is shown whole.
void draw_list_thumb(int x, int track_top, int track_rows, int first, int shown, int count);

// A page's panel rows, inclusive.
struct PanelRows {
    int top, bottom;
};

// The toast's first row that keeps the current toast's box off `panel`: its
// usual place when that is clear, else just below the panel, else just
// above it; its usual place when it fits neither.
int toast_top_clear_of(const PanelRows& panel);
