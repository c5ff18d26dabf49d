#include "frontend/ui/toast.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontend/ui/text.h"
#include "render/wide_frame.h"

namespace {

char toast_text[64];
uint32_t toast_expiry;

constexpr int TOAST_ROWS = 14;
constexpr int TOAST_LINE = 10; // rows from one line of a two-line toast to the next
constexpr uint32_t TOAST_BOX = 0x101010;

} // namespace

void show_toast(const char* text, uint32_t now_ms)
{
    std::strncpy(toast_text, text, sizeof toast_text - 1);
    toast_text[sizeof toast_text - 1] = '\0';
    toast_expiry = now_ms + TOAST_DURATION_MS;
}

const char* current_toast() { return toast_text; }

bool toast_shown(uint32_t now_ms)
{
    // Signed difference so the tick counter's wrap-around does not end a toast early.
    return toast_text[0] && int32_t(now_ms - toast_expiry) <= 0;
}

void draw_toast(uint32_t now_ms, int top)
{
    if (!toast_shown(now_ms))
        return;
    const int width = wide_frame.width;
    const int length = int(std::strlen(toast_text));
    // A toast wider than the picture breaks at its last space that lets the
    // first line fit, and grows upwards by a line; one without such a space
    // is cut at the picture's edges.
    int split = length;
    if (8 * length + 12 > width)
        for (int i = std::min(length, (width - 12) / 8) - 1; i > 0 && split == length; --i)
            if (toast_text[i] == ' ' && 8 * (length - i - 1) + 12 <= width)
                split = i;
    if (split == length) {
        const int box = 8 * length + 12, left = (width - box) / 2;
        fill_rect(left, top, left + box, top + TOAST_ROWS, TOAST_BOX);
        draw_text(left + 6, top + 3, toast_text, 0xFFFFFF);
        return;
    }
    char first[sizeof toast_text];
    std::snprintf(first, sizeof first, "%.*s", split, toast_text);
    const char* second = toast_text + split + 1;
    const int box = 8 * std::max(split, length - split - 1) + 12, left = (width - box) / 2;
    fill_rect(left, top - TOAST_LINE, left + box, top + TOAST_ROWS, TOAST_BOX);
    draw_centred_text(top + 3 - TOAST_LINE, first, 0xFFFFFF);
    draw_centred_text(top + 3, second, 0xFFFFFF);
}
