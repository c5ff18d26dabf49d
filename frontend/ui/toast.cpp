#include "frontend/ui/toast.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontend/ui/text.h"
#include "render/wide_frame.h"

namespace {

char toast_text[64];
uint32_t toast_expiry;

constexpr uint32_t TOAST_BOX = 0x101010;

// Where a toast too wide for a picture `width` wide breaks: at its last space
// that lets the first line fit with the rest fitting too; its length when it
// stays one line.
int toast_split(int width)
{
    const int length = int(std::strlen(toast_text));
    int split = length;
    if (8 * length + 12 > width)
        for (int i = std::min(length, (width - 12) / 8) - 1; i > 0 && split == length; --i)
            if (toast_text[i] == ' ' && 8 * (length - i - 1) + 12 <= width)
                split = i;
    return split;
}

} // namespace

int toast_rows(int width)
{
    return toast_split(width) == int(std::strlen(toast_text)) ? TOAST_ROWS : TOAST_ROWS + TOAST_LINE;
}

void show_toast(const char* text, uint32_t now_ms)
{
    std::strncpy(toast_text, text, sizeof toast_text - 1);
    toast_text[sizeof toast_text - 1] = '\0';
    toast_expiry = now_ms + TOAST_DURATION_MS;
}

void show_noted_toast(const char* text, const char* note, uint32_t now_ms)
{
    char noted[sizeof toast_text];
    std::snprintf(noted, sizeof noted, "%s%s%s", text, note ? " - " : "", note ? note : "");
    show_toast(noted, now_ms);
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
    // A toast wider than the picture breaks in two and grows upwards by a
    // line; one without a space to break at is cut at the picture's edges.
    const int split = toast_split(width);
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
