#include "render/colour_overrides.h"

#include <cstring>

#include "core/ppu.h"
#include "core/process_state.h"
#include "game/levels.h"
#include "game/machine.h"
#include "game/memory_map.h"
#include "present/palette.h"
#include "render/flood_fill.h"

uint32_t one_colour_dominant = 0;

namespace {

constexpr int SKIN_ENTRY = 6;      // the background entry that holds a one-colour screen's figure's skin
constexpr uint8_t SKIN_INDEX = 0x18;

// The window: a rectangle of the picture whose frame ($08/$18 pixels joined
// to its border) keeps its colours while what lies inside it is recoloured.
constexpr int WINDOW_X0 = 122, WINDOW_X1 = 189, WINDOW_Y0 = 108, WINDOW_Y1 = 177;
constexpr int WINDOW_W = WINDOW_X1 - WINDOW_X0 + 1, WINDOW_H = WINDOW_Y1 - WINDOW_Y0 + 1;
constexpr uint8_t WINDOW_PALETTE[][2] = {{1, 0x18}, {2, 0x08}, {3, 0x02}, {9, 0x28}, {10, 0x08}, {11, 0x02}};
constexpr uint32_t WINDOW_LIGHT_COLOUR = 0xF0C4A0;
constexpr uint32_t WINDOW_MARK_COLOURS[3] = {0, 0xB97D52, 0xCB9268};
constexpr int WINDOW_LIGHT_ENTRY = 9;
constexpr uint8_t WINDOW_WHITE_INDEX = 0x0F;
constexpr int WHITE_FIRST_ROW = 136, WHITE_LAST_ROW = 141;
constexpr uint8_t WHITE_POINTS[][2] = {
    {100, 138}, {99, 139},  {100, 139}, {101, 139}, {99, 140},  {99, 141},  {106, 139}, {107, 139},
    {108, 139}, {106, 140}, {106, 141}, {142, 136}, {143, 136}, {141, 137}, {144, 137}, {141, 138},
    {144, 138}, {150, 136}, {151, 136}, {149, 137}, {152, 137}, {149, 138}, {152, 138},
};

struct RecolourWindow {
    bool analysed = false;
    uint32_t analysed_at = 0; // frame counter of the last analysis
    bool on = false;
    uint8_t visited[WINDOW_H][WINDOW_W];
    uint8_t mark[WINDOW_H][WINDOW_W]; // 0, 1 ($08 inside) or 2 ($18 inside)
    FillCell cells[WINDOW_W * WINDOW_H];
};

RecolourWindow window;

const uint8_t* entry_frame() { return ppu_palette_entry_frame(console); }

uint8_t palette_ram(int entry) { return console->palette[entry & 0x1F] & 0x3F; }

bool frame_colour(uint8_t index) { return index == 0x08 || index == 0x18; }

uint8_t index_at(int x, int y) { return console->index_frame[y * FRAME_WIDTH + x] & 0x3F; }

// Flood-fills the frame colours in from the rectangle's border; the frame
// colours left untouched are the window's inside.
void analyse_window()
{
    std::memset(window.visited, 0, sizeof window.visited);
    FloodFill f{grid_marks(window.visited), WINDOW_W, WINDOW_W, WINDOW_H, window.cells, WINDOW_W * WINDOW_H};
    const auto in_frame = [](int x, int y) { return frame_colour(index_at(WINDOW_X0 + x, WINDOW_Y0 + y)); };
    const auto seed = [&](int x, int y) {
        if (!fill_mark(f, x, y) && in_frame(x, y))
            fill_reach(f, x, y);
    };
    for (int x = 0; x < WINDOW_W; ++x) {
        seed(x, 0);
        seed(x, WINDOW_H - 1);
    }
    for (int y = 0; y < WINDOW_H; ++y) {
        seed(0, y);
        seed(WINDOW_W - 1, y);
    }
    flood_fill<FillOrder::newest_first>(f, in_frame, [](int, int) {});
    for (int y = 0; y < WINDOW_H; ++y)
        for (int x = 0; x < WINDOW_W; ++x) {
            const uint8_t i = index_at(WINDOW_X0 + x, WINDOW_Y0 + y);
            window.mark[y][x] = window.visited[y][x] ? 0 : i == 0x08 ? 1 : i == 0x18 ? 2 : 0;
        }
}

// Once a frame, out of the per-pixel path.
[[gnu::cold, gnu::noinline]] void refresh_window()
{
    window.analysed = true;
    window.analysed_at = machine.knowledge.frame_counter;
    window.on = true;
    for (const auto& entry : WINDOW_PALETTE)
        window.on = window.on && palette_ram(entry[0]) == entry[1];
    if (window.on)
        analyse_window();
    else
        std::memset(window.mark, 0, sizeof window.mark);
}


bool white_point(int x, int y)
{
    for (const auto& p : WHITE_POINTS)
        if (p[0] == x && p[1] == y)
            return true;
    return false;
}

// What decides the overrides beside the pixel itself: the same for the whole
// frame, so a row of pixels looks it up once.
struct FrameRules {
    bool one_colour;
    bool star_screen;
    uint32_t figure_skin; // 0: no figure
    bool window;
};

uint32_t figure_skin_colour(FigureSkin skin)
{
    switch (skin) {
    case FigureSkin::light: return SKIN_LIGHT_COLOUR;
    case FigureSkin::dark: return SKIN_DARK_COLOUR;
    case FigureSkin::none: break;
    }
    return 0;
}

FrameRules frame_rules()
{
    // Is the window's palette loaded? Looked at once per emulated frame.
    if (!window.analysed || window.analysed_at != machine.knowledge.frame_counter) [[unlikely]]
        refresh_window();
    const int level = console->ram[RAM_LEVEL];
    return {level_is_one_colour_screen(level), level == LEVEL_STAR_SCREEN,
            figure_skin_colour(one_colour_screen_figure(level)), window.on};
}

// The colour palette entry c shows as skin, 0 when it shows none: entries
// 18, 22, 26 and 30, the midtone of a sprite palette, shaded as skin.
uint32_t skin_colour(int c)
{
    if ((c & 0x13) == 0x12 && palette_ram(c + 1) == SKIN_SHADE) {
        if (palette_ram(c) == SKIN_LIGHT)
            return SKIN_LIGHT_COLOUR;
        if (palette_ram(c) == SKIN_DARK)
            return SKIN_DARK_COLOUR;
    }
    return 0;
}

// The colour of every palette entry and index under the skin rule alone,
// entry * 64 + index, with the palettes it was made from.
struct PlainColours {
    bool made = false;
    uint8_t palette[32];
    uint32_t shown[64];
    uint32_t colour[32 * 64];
};

PlainColours plain;

const uint32_t* plain_colours()
{
    if (!plain.made || std::memcmp(plain.palette, console->palette, sizeof plain.palette) != 0 ||
        std::memcmp(plain.shown, current_palette, sizeof plain.shown) != 0) [[unlikely]] {
        plain.made = true;
        std::memcpy(plain.palette, console->palette, sizeof plain.palette);
        std::memcpy(plain.shown, current_palette, sizeof plain.shown);
        for (int c = 0; c < 32; ++c) {
            const uint32_t skin = skin_colour(c);
            for (int i = 0; i < 64; ++i)
                plain.colour[c << 6 | i] = skin ? skin : current_palette[i];
        }
    }
    return plain.colour;
}

inline uint32_t colour_at(const FrameRules& rules, int x, int y)
{
    const int at = y * FRAME_WIDTH + x;
    const uint8_t i = console->index_frame[at] & 0x3F;
    const int c = entry_frame()[at] & 0x1F;

    if (const uint32_t skin = skin_colour(c))
        return skin;
    if (rules.one_colour) {
        if (rules.star_screen && c > 16 && c < 20)
            return one_colour_dominant;
        if (rules.figure_skin && c == SKIN_ENTRY && i == SKIN_INDEX)
            return rules.figure_skin;
    }
    if (rules.window) {
        if (i == WINDOW_WHITE_INDEX && y >= WHITE_FIRST_ROW && y <= WHITE_LAST_ROW && white_point(x, y))
            return 0xFFFFFF;
        if (c == WINDOW_LIGHT_ENTRY)
            return WINDOW_LIGHT_COLOUR;
        if (x >= WINDOW_X0 && x <= WINDOW_X1 && y >= WINDOW_Y0 && y <= WINDOW_Y1) {
            const uint8_t mark = window.mark[y - WINDOW_Y0][x - WINDOW_X0];
            if (mark)
                return WINDOW_MARK_COLOURS[mark];
        }
    }
    return current_palette[i];
}

} // namespace

uint32_t overridden_ppu_colour(int x, int y) { return colour_at(frame_rules(), x, y); }

void overridden_ppu_row(int y, int first, int end, uint32_t* out)
{
    const FrameRules rules = frame_rules();
    if (rules.one_colour || rules.window) {
        for (int x = first; x < end; ++x)
            out[x - first] = colour_at(rules, x, y);
        return;
    }
    // Most frames have only the skin rule: each pixel's colour follows from
    // its palette entry and index alone, through a table kept while the
    // palettes stay as they are.
    const uint32_t* colours = plain_colours();
    const uint8_t* indices = console->index_frame + y * FRAME_WIDTH;
    const uint8_t* entries = entry_frame() + y * FRAME_WIDTH;
    for (int x = first; x < end; ++x)
        out[x - first] = colours[(entries[x] & 0x1F) << 6 | (indices[x] & 0x3F)];
}
