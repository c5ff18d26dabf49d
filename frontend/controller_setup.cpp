#include "frontend/controller_setup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/controller_pictures.h"
#include "frontend/input.h"
#include "frontend/menu.h"
#include "frontend/text.h"
#include "present/final_picture.h"
#include "render/wide_frame.h"

const SetupAction SETUP_ACTION_LIST[SETUP_ACTIONS] = {
    {"Jump  NES A", 0x30C040, &Settings::pad_jump},   {"Pick up  NES B", 0x3878FF, &Settings::pad_pickup},
    {"Start", 0xF0C020, &Settings::pad_start},        {"Select", 0xF07828, &Settings::pad_select},
    {"Menu", 0xC060F0, &Settings::pad_menu},          {"Rewind", 0x20C8D0, &Settings::pad_rewind},
};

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

// A drawing as it was last made: the key, and the pixels of its area before
// and after. Drawing the pads anew costs milliseconds, while the page shows
// the same pads on the same panel frame after frame, so when the key and the
// pixels beneath match, the pixels after are pasted instead.
struct KeptDrawing {
    bool valid = false;
    DrawingKey key{};
    std::vector<uint32_t> before, after;
};

// A rectangle of canvas pixels, right and bottom exclusive.
struct Area {
    int left, top, right, bottom;
};

// The canvas pixels of the design-unit rectangle (x0, y0)..(x1, y1), with a
// few pixels more for the anti-aliased edges.
Area area_of(const Canvas& c, float x0, float y0, float x1, float y1)
{
    const float s = c.scale;
    return {std::max(int(x0 * s + c.ox) - 4, 0), std::max(int(y0 * s + c.oy) - 4, 0),
            std::min(int(x1 * s + c.ox) + 4, c.width), std::min(int(y1 * s + c.oy) + 4, c.height)};
}

void copy_area(const Canvas& c, const Area& a, std::vector<uint32_t>& out)
{
    const int w = a.right - a.left;
    out.resize(size_t(std::max(w, 0)) * size_t(std::max(a.bottom - a.top, 0)));
    for (int y = a.top, i = 0; y < a.bottom; ++y, ++i)
        std::memcpy(out.data() + size_t(i) * w, c.pixels + size_t(y) * c.width + a.left, sizeof(uint32_t) * w);
}

bool area_matches(const Canvas& c, const Area& a, const std::vector<uint32_t>& kept)
{
    const int w = a.right - a.left;
    for (int y = a.top, i = 0; y < a.bottom; ++y, ++i)
        if (std::memcmp(kept.data() + size_t(i) * w, c.pixels + size_t(y) * c.width + a.left, sizeof(uint32_t) * w))
            return false;
    return true;
}

void paste_area(Canvas& c, const Area& a, const std::vector<uint32_t>& kept)
{
    const int w = a.right - a.left;
    for (int y = a.top, i = 0; y < a.bottom; ++y, ++i)
        std::memcpy(c.pixels + size_t(y) * c.width + a.left, kept.data() + size_t(i) * w, sizeof(uint32_t) * w);
}

// Draws with `draw` inside `area`, or pastes the result kept from the last
// time the same drawing was made over the same pixels. `kept` holds one
// drawing for each phase of the blink.
void draw_kept(Canvas& c, const PadMarks& marks, const Area& area, KeptDrawing (&kept)[2],
               void (*draw)(Canvas&, const PadMarks&))
{
    KeptDrawing& k = kept[marks.blink ? 1 : 0];
    const DrawingKey key = drawing_key(c, marks);
    if (area.right <= area.left || area.bottom <= area.top)
        return draw(c, marks);
    if (k.valid && k.key == key && area_matches(c, area, k.before))
        return paste_area(c, area, k.after);
    copy_area(c, area, k.before);
    draw(c, marks);
    copy_area(c, area, k.after);
    k.key = key;
    k.valid = true;
}

// The picture last enlarged into the canvas buffer, and what was drawn on it.
struct Enlargement {
    std::vector<uint32_t> source;
    int source_width = 0, source_height = 0;
    DrawingKey keys[2]{};

    bool shows(const uint32_t* image, int w, int h, const DrawingKey (&now)[2]) const
    {
        return !source.empty() && w == source_width && h == source_height && keys[0] == now[0] &&
               keys[1] == now[1] && std::memcmp(image, source.data(), sizeof(uint32_t) * source.size()) == 0;
    }
    void remember(const uint32_t* image, int w, int h, const DrawingKey (&now)[2])
    {
        source.assign(image, image + size_t(w) * size_t(h));
        source_width = w;
        source_height = h;
        keys[0] = now[0];
        keys[1] = now[1];
    }
};

// Nearest-neighbour enlargement of `image` to the canvas size. Canvas rows
// that come from the same image row are copies of the first.
void enlarge(const uint32_t* image, int width, int height, uint32_t* canvas, int canvas_width, int canvas_height)
{
    static int columns[4 * WIDE_MAX_WIDTH];
    for (int j = 0; j < canvas_width; ++j)
        columns[j] = int(int64_t(width) * j / canvas_width);
    int last_row = -1;
    for (int i = 0; i < canvas_height; ++i) {
        uint32_t* out = canvas + size_t(i) * canvas_width;
        const int row = int(int64_t(height) * i / canvas_height);
        if (row == last_row) {
            std::memcpy(out, out - canvas_width, sizeof(uint32_t) * size_t(canvas_width));
            continue;
        }
        const uint32_t* in = image + size_t(row) * width;
        for (int j = 0; j < canvas_width; ++j)
            out[j] = in[columns[j]];
        last_row = row;
    }
}

} // namespace

int action_for_button(int button)
{
    for (int a = 0; a < SETUP_ACTIONS; ++a)
        if (settings.*SETUP_ACTION_LIST[a].setting == button)
            return a;
    return -1;
}

SetupLayout setup_layout(int width)
{
    SetupLayout layout;
    layout.m = std::min(float(width - 24) / 290.0f, 1.12f);
    layout.ox = (width - int(290.0f * layout.m)) / 2;
    const int t = int(102.0f * layout.m);
    layout.list_top = t < 111 ? t + 26 : 136;
    return layout;
}

void draw_setup_text()
{
    const int w = wide_frame.width;
    fill_rect(4, 2, w - 4, 238, COLOUR_PANEL);
    draw_text((w - 128) / 2, 6, "Controller setup", COLOUR_TITLE);
    // The name is empty exactly while no controller is open.
    if (input.controller_name[0])
        draw_text((w - 8 * int(std::strlen(input.controller_name))) / 2, 16, input.controller_name, COLOUR_HINT);
    else
        draw_text((w - 184) / 2, 16, "No controller connected", COLOUR_WARNING);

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
                 selected && menu_state.waiting_for_button ? "press a button" : button_name(settings.*action.setting));
        draw_text(x0 + 12, y, line, colour);
    }
    const char* hint = menu_state.waiting_for_button ? "Press the button you want" : "D-pad and left stick always move";
    draw_text((w - 256) / 2, 228, hint, COLOUR_HINT);
}

uint32_t* draw_setup_pictures(uint32_t* image, int& width, int& height, uint32_t now_ms)
{
    const int w = wide_frame.width;
    Canvas canvas{image, width, height, 1.0f, 0.0f, 0.0f};
    // Below four output pixels per picture pixel the drawings would be too
    // coarse to read, so the picture is enlarged for them.
    const bool enlarged = width / w <= 3;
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
    const PadMarks marks{menu_state.setup_cursor, (now_ms / 250) % 2 == 1};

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

    // The enlarged picture stays in its buffer: while the frozen game behind
    // the menu gives the same picture and the pads are unchanged, the buffer
    // already shows this frame.
    if (enlarged) {
        static Enlargement last;
        const DrawingKey keys[2] = {drawing_key(nes, marks), drawing_key(modern, marks)};
        if (last.shows(image, image_width, image_height, keys))
            return canvas.pixels;
        enlarge(image, image_width, image_height, canvas.pixels, canvas.width, canvas.height);
        last.remember(image, image_width, image_height, keys);
    }
    static KeptDrawing kept_nes[2], kept_modern[2];
    draw_kept(nes, marks, area_of(nes, -4, -4, 124, 58), kept_nes, draw_nes_pad);
    draw_kept(modern, marks, area_of(modern, -4, -4, 154, 106), kept_modern, draw_modern_pad);
    return canvas.pixels;
}

uint32_t* build_shown_picture(int& width, int& height, uint32_t now_ms)
{
    uint32_t* picture = build_final_picture(wide_frame.pixels, wide_frame.width, &width, &height);
    if (menu_state.open && menu_state.page == PAGE_SETUP)
        picture = draw_setup_pictures(picture, width, height, now_ms);
    return picture;
}
