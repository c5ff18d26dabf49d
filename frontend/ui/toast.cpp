#include "frontend/ui/toast.h"

#include <cstring>

#include "frontend/ui/text.h"
#include "render/wide_frame.h"

namespace {

char toast_text[64];
uint32_t toast_expiry;

constexpr int TOAST_ROWS = 14;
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
    const int box = 8 * int(std::strlen(toast_text)) + 12;
    const int left = (width - box) / 2;
    fill_rect(left, top, left + box, top + TOAST_ROWS, TOAST_BOX);
    draw_text(left + 6, top + 3, toast_text, 0xFFFFFF);
}
