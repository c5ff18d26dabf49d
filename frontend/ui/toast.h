// The toast: one line of notice near the bottom of the picture for two seconds.
#pragma once

#include <cstdint>

constexpr uint32_t TOAST_DURATION_MS = 2000;

// The first row of the toast's box where no page needs it elsewhere.
constexpr int TOAST_TOP = 204;
constexpr int TOAST_ROWS = 14;
constexpr int TOAST_LINE = 10; // rows from one line of a two-line toast to the next

// The rows the current toast's box takes in a picture `width` wide: a line's,
// or two lines' when it is too wide for one; the second line's box starts at
// the row `draw_toast` is given.
int toast_rows(int width);

// Replaces any toast with `text` (cut to 63 characters), shown until
// `now_ms` + 2000. Times are SDL tick counts in milliseconds.
void show_toast(const char* text, uint32_t now_ms);

// The same with `note`, when given, after the text: "Loaded slot 2 - Movie
// ended".
void show_noted_toast(const char* text, const char* note, uint32_t now_ms);

// The text of the last toast, shown or expired; empty before the first.
const char* current_toast();

// Whether a toast is shown at `now_ms`.
bool toast_shown(uint32_t now_ms);

// Draws the toast into the wide frame while it has not expired, its box
// starting at row `top`; a toast too wide for the picture takes two lines,
// the first above that row.
void draw_toast(uint32_t now_ms, int top);
