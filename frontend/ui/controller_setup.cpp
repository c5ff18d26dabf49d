#include "frontend/ui/controller_setup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/input/input.h"
#include "frontend/input/pad_actions.h"
#include "frontend/state/settings.h"
#include "frontend/ui/controller_pictures.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/pad_plan.h"
#include "frontend/ui/text.h"
#include "present/final_picture.h"
#include "render/wide_frame.h"

namespace {

// Everything a pad drawing is made from. The canvas's size, scale and origin
// also fix the pixels the drawing may touch.
struct DrawingKey {
    int canvas_width, canvas_height;
    float scale, ox, oy;
    int32_t buttons[SETUP_ACTIONS];
    int cursor;
    bool blink;
    bool operator==(const DrawingKey&) const = default;
};

DrawingKey drawing_key(const Canvas& c, const PadMarks& marks)
{
    DrawingKey key{c.width, c.height, c.scale, c.ox, c.oy, {}, marks.cursor, marks.blink};
    for (int a = 0; a < SETUP_ACTIONS; ++a)
        key.buttons[a] = settings.*SETUP_ACTION_LIST[a].setting;
    return key;
}

// The picture last enlarged into the canvas buffer: a copy of it, and which
// of its pixels each canvas pixel shows.
struct Enlargement {
    std::vector<uint32_t> source;
    int source_width = 0;
    const uint32_t* canvas = nullptr;
    int canvas_width = 0, canvas_height = 0;
    std::vector<int> rows, columns;
    std::vector<uint8_t> changed; // by source row, this frame
};

// Brings the enlargement of `image` on the canvas up to date by nearest
// neighbour, redoing only the rows whose source row changed: behind the menu
// the game is frozen, and a key press changes a few lines of the list.
// Returns whether any row changed.
bool refresh(Enlargement& e, const uint32_t* image, int width, int height, const Canvas& canvas)
{
    const size_t size = size_t(width) * size_t(height);
    if (e.source.size() != size || e.source_width != width || e.canvas != canvas.pixels ||
        e.canvas_width != canvas.width || e.canvas_height != canvas.height) {
        e.source.assign(image, image + size);
        e.source_width = width;
        e.canvas = canvas.pixels;
        e.canvas_width = canvas.width;
        e.canvas_height = canvas.height;
        e.columns.resize(size_t(canvas.width));
        for (int j = 0; j < canvas.width; ++j)
            e.columns[j] = int(int64_t(width) * j / canvas.width);
        e.rows.resize(size_t(canvas.height));
        for (int i = 0; i < canvas.height; ++i)
            e.rows[i] = int(int64_t(height) * i / canvas.height);
        e.changed.assign(size_t(height), 1);
    } else {
        for (int r = 0; r < height; ++r) {
            const size_t at = size_t(r) * size_t(width);
            e.changed[r] = std::memcmp(image + at, e.source.data() + at, sizeof(uint32_t) * size_t(width)) != 0;
            if (e.changed[r])
                std::memcpy(e.source.data() + at, image + at, sizeof(uint32_t) * size_t(width));
        }
    }
    bool any = false;
    for (int i = 0; i < canvas.height; ++i) {
        if (!e.changed[e.rows[i]])
            continue;
        any = true;
        uint32_t* out = canvas.pixels + size_t(i) * size_t(canvas.width);
        // Canvas rows from the same source row are copies of the first.
        if (i > 0 && e.rows[i - 1] == e.rows[i]) {
            std::memcpy(out, out - canvas.width, sizeof(uint32_t) * size_t(canvas.width));
            continue;
        }
        const uint32_t* in = e.source.data() + size_t(e.rows[i]) * size_t(width);
        for (int j = 0; j < canvas.width; ++j)
            out[j] = in[e.columns[j]];
    }
    return any;
}

} // namespace

SetupLayout setup_layout(int width)
{
    SetupLayout layout;
    layout.m = std::min(float(width - 24) / 290.0f, 1.12f);
    layout.ox = (width - int(290.0f * layout.m)) / 2;
    const int t = int(102.0f * layout.m);
    layout.list_top = t < 111 ? t + 26 : 136;
    return layout;
}

bool setup_blink(uint32_t now_ms) { return (now_ms / 250) % 2 == 1; }

void draw_setup_text()
{
    const int w = wide_frame.width;
    fill_rect(4, 2, w - 4, 238, COLOUR_PANEL);
    draw_text((w - 128) / 2, 6, "Controller setup", COLOUR_TITLE);
    // The name is empty exactly while no controller is open. A long name is
    // cut to what fits inside the panel with a cell to spare on each side.
    if (input.controller_name[0]) {
        char name[sizeof input.controller_name];
        snprintf(name, sizeof name, "%.*s", (w - 24) / 8, input.controller_name);
        draw_centred_text(16, name, COLOUR_HINT);
    } else {
        draw_centred_text(16, "No controller connected", COLOUR_WARNING);
    }

    const int x0 = (w - 240) / 2;
    const int top = setup_layout(w).list_top;
    static const char* const after_actions[] = {"Reset to default", "Back"};
    for (int i = 0; i < SETUP_ITEMS; ++i) {
        const int y = top + 11 * i;
        const bool selected = i == menu_state.setup_cursor;
        if (selected)
            fill_rect(x0 - 4, y - 2, x0 + 244, y + 9, COLOUR_BAR);
        const uint32_t colour = selected ? COLOUR_SELECTED : COLOUR_ITEM;
        if (i >= SETUP_ACTIONS) {
            draw_text(x0 + 12, y, after_actions[i - SETUP_ACTIONS], colour);
            continue;
        }
        const SetupAction& action = SETUP_ACTION_LIST[i];
        fill_rect(x0, y, x0 + 7, y + 7, action.colour);
        char line[64];
        snprintf(line, sizeof line, "%-15s %s", action.label,
                 selected && menu_state.waiting_for_button ? "press button" : button_name(settings.*action.setting));
        draw_text(x0 + 12, y, line, colour);
    }
    draw_centred_text(SETUP_HINT_ROW,
                      menu_state.waiting_for_button ? "Press the button you want" : "D-pad, left stick always move",
                      COLOUR_HINT);
}

uint32_t* draw_setup_pictures(uint32_t* image, int& width, int& height, uint32_t now_ms)
{
    const int w = wide_frame.width;
    Canvas canvas{image, width, height, 1.0f, 0.0f, 0.0f};
    // Below four output pixels per picture pixel the drawings would be too
    // coarse to read, so the picture is enlarged for them; so is one that a
    // TV effect made to the window's size, not a whole multiple of the frame.
    const int u_whole = width / w;
    const bool enlarged = u_whole <= 3 || width != u_whole * w || height != u_whole * 240;
    static std::vector<uint32_t> canvas_buffer;
    if (enlarged) {
        canvas.width = 4 * w;
        canvas.height = 960;
        const size_t size = size_t(canvas.width) * size_t(canvas.height);
        if (canvas_buffer.size() < size)
            canvas_buffer.resize(size);
        canvas.pixels = canvas_buffer.data();
    }
    const float u = float(canvas.width / w);
    const SetupLayout layout = setup_layout(w);
    const PadMarks marks{menu_state.setup_cursor, setup_blink(now_ms)};

    // The two drawings side by side are 290 design units wide.
    Canvas nes = canvas, modern = canvas;
    nes.scale = modern.scale = layout.m * u;
    nes.ox = float(layout.ox) * u;
    nes.oy = (24.0f * layout.m + 30.0f) * u;
    modern.ox = (140.0f * layout.m + float(layout.ox)) * u;
    modern.oy = 26.0f * u;
    const int image_width = width, image_height = height;
    width = canvas.width;
    height = canvas.height;

    static PadPlan nes_plan, modern_plan;
    if (!enlarged) {
        draw_pad(nes, nes_pad_steps(), marks, nes_plan, nullptr);
        draw_pad(modern, modern_pad_steps(), marks, modern_plan, nullptr);
        return canvas.pixels;
    }
    // The enlarged picture stays in its buffer: while the frozen game behind
    // the menu gives the same picture and the pads are unchanged, the buffer
    // already shows this frame.
    static Enlargement last;
    static DrawingKey drawn[2];
    const DrawingKey keys[2] = {drawing_key(nes, marks), drawing_key(modern, marks)};
    if (!refresh(last, image, image_width, image_height, canvas) && keys[0] == drawn[0] && keys[1] == drawn[1])
        return canvas.pixels;
    const Backdrop backdrop{last.source.data(), image_width, last.rows.data(), last.columns.data()};
    draw_pad(nes, nes_pad_steps(), marks, nes_plan, &backdrop);
    draw_pad(modern, modern_pad_steps(), marks, modern_plan, &backdrop);
    drawn[0] = keys[0];
    drawn[1] = keys[1];
    return canvas.pixels;
}

uint32_t* build_shown_picture(ShownSize shown, int& width, int& height, uint32_t now_ms)
{
    uint32_t* picture = build_final_picture(wide_frame.pixels, wide_frame.width, settings.filter, settings.scanlines,
                                            shown, &width, &height);
    if (menu_state.open && menu_state.page == PAGE_SETUP)
        picture = draw_setup_pictures(picture, width, height, now_ms);
    return picture;
}
