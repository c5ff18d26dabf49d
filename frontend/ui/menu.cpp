#include "frontend/ui/menu.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "audio/apu.h"
#include "core/ppu.h"
#include "core/process_state.h"
#include "frontend/input/pad_actions.h"
#include "frontend/shell/console_start.h"
#include "frontend/shell/regular_file.h"
#include "frontend/state/movie.h"
#include "frontend/state/run_ahead.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "frontend/ui/controller_setup.h"
#include "frontend/ui/setting_names.h"
#include "frontend/ui/text.h"
#include "frontend/ui/toast.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "game/memory_map.h"
#include "game/rom_patches.h"
#include "present/palette.h"
#include "render/picture_hold.h"
#include "render/wide_frame.h"

MenuState menu_state;

namespace {

constexpr uint32_t COLOUR_TEXT = 0xFFFFFF;

// Each colour channel keeps 90/256 of its brightness behind the menu.
constexpr uint32_t DIM_FACTOR = 90;

enum : int {
    ITEM_RESUME,
    ITEM_SAVE,
    ITEM_LOAD,
    ITEM_SLOT,
    ITEM_SCREEN,
    ITEM_UPSCALE,
    ITEM_SHARP,
    ITEM_COLOURS,
    ITEM_TV,
    ITEM_FLICKER,
    ITEM_EXTRAS,
    ITEM_FULLSCREEN,
    ITEM_VOLUME,
    ITEM_MUSIC,
    ITEM_EFFECTS,
    ITEM_SOUND,
    ITEM_RUNAHEAD,
    ITEM_SETUP,
    ITEM_KEYBOARD,
    ITEM_CHEATS,
    ITEM_RESET,
    ITEM_QUIT,
};

enum : int { CHEAT_LIVES, CHEAT_HEALTH, CHEAT_QUIBS, CHEAT_LEVEL, CHEAT_BACK };

constexpr int SETUP_RESET_ITEM = 6;
constexpr int SETUP_BACK_ITEM = 7;
constexpr int PERCENT_STEP = 10;

// Every key the player has, one a line, each line at most 30 characters so
// that it stays inside the page's panel at every aspect.
const char* const KEYBOARD_LINES[] = {
    "Move          arrows",
    "Jump          X  Space",
    "Pick up       Z  Ctrl",
    "Start         Enter",
    "Select        Backspace",
    "Menu          Esc",
    "Quick save    F5",
    "Quick load    F9",
    "Fast forward  Tab (hold)",
    "Rewind        R (hold)",
    "Fullscreen    F11",
    "Screen        F1",
    "Upscale       F2",
    "TV effect     F3",
    "Debug overlay F4",
    "Pause  P     One frame  .",
    "Movie  F7    Show input F8",
    "Controllers   Controller setup",
    "Press any key",
};

int wrap(int value, int count) { return (value % count + count) % count; }

bool is_enter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_SPACE || key == SDLK_x; }
bool is_back(SDL_Keycode key) { return key == SDLK_BACKSPACE || key == SDLK_ESCAPE; }

void toast(const char* text) { show_toast(text, SDL_GetTicks()); }

const char* on_off(int value) { return value ? "on" : "off"; }

bool slot_used(int slot)
{
    char path[sizeof settings.base_path + 32];
    if (!slot_path(slot, path, sizeof path))
        return false;
    FILE* f = open_regular_file(path);
    if (f)
        std::fclose(f);
    return f != nullptr;
}

// Return and Right add ten; Left takes ten away. Return alone goes round from
// the top to silence, so one key reaches every value.
int step_percent(int value, int step, bool enter)
{
    int next = value + step * PERCENT_STEP;
    if (enter)
        return next > 100 ? 0 : next;
    return next < 0 ? 0 : next > 100 ? 100 : next;
}

// Steps a main-page setting: `step` is +1 for Right and Return, -1 for Left.
void step_setting(int item, int step, bool enter, EffectFlags& effects)
{
    switch (item) {
    case ITEM_SLOT: settings.slot = wrap(settings.slot - FIRST_SLOT + step, LAST_SLOT) + FIRST_SLOT; break;
    case ITEM_SCREEN:
        settings.aspect = wrap(settings.aspect + step, 4);
        effects.aspect_changed = true;
        break;
    case ITEM_UPSCALE:
        settings.filter = wrap(settings.filter + step, 5);
        effects.picture_changed = true;
        break;
    case ITEM_SHARP:
        settings.sharp = !settings.sharp;
        effects.picture_changed = true;
        break;
    case ITEM_COLOURS:
        settings.colours = wrap(settings.colours + step, 3);
        rebuild_palette();
        break;
    case ITEM_TV: settings.scanlines = wrap(settings.scanlines + step, 3); break;
    case ITEM_FLICKER:
        settings.noflicker = !settings.noflicker;
        ppu_set_no_flicker(console, settings.noflicker);
        break;
    case ITEM_EXTRAS: settings.extras = !settings.extras; break;
    case ITEM_FULLSCREEN:
        settings.fullscreen = !settings.fullscreen;
        effects.fullscreen_changed = true;
        break;
    case ITEM_VOLUME: settings.volume = step_percent(settings.volume, step, enter); break;
    case ITEM_MUSIC:
        settings.music = step_percent(settings.music, step, enter);
        apu_apply_settings(machine.audio.apu);
        break;
    case ITEM_EFFECTS:
        settings.sfx = step_percent(settings.sfx, step, enter);
        apu_apply_settings(machine.audio.apu);
        break;
    case ITEM_SOUND:
        settings.stereo = !settings.stereo;
        apu_apply_settings(machine.audio.apu);
        break;
    case ITEM_RUNAHEAD: {
        settings.runahead = wrap(settings.runahead + step, RUNAHEAD_MAX + 1);
        char text[32];
        std::snprintf(text, sizeof text, "Run-ahead %d", int(settings.runahead));
        toast(text);
        break;
    }
    default: return; // items without a value
    }
    save_settings();
}

void close_menu() { menu_state.open = false; }

void go_to(int page) { menu_state.page = page; }

void activate_main(int item, EffectFlags& effects)
{
    switch (item) {
    case ITEM_RESUME: close_menu(); break;
    case ITEM_SAVE:
        save_current_slot();
        close_menu();
        break;
    case ITEM_LOAD:
        // The slot's past is in no movie: a recording or replay ends first.
        load_current_slot(end_movie_before_load());
        close_menu();
        break;
    case ITEM_SETUP:
        go_to(PAGE_SETUP);
        menu_state.setup_cursor = 0;
        menu_state.waiting_for_button = false;
        break;
    case ITEM_KEYBOARD: go_to(PAGE_KEYBOARD); break;
    case ITEM_CHEATS:
        go_to(PAGE_CHEATS);
        menu_state.cheats_cursor = 0;
        break;
    case ITEM_RESET: go_to(PAGE_RESET); break;
    case ITEM_QUIT: go_to(PAGE_QUIT); break;
    default: step_setting(item, +1, true, effects); break;
    }
}

void main_key(SDL_Keycode key, EffectFlags& effects)
{
    int& cursor = menu_state.main_cursor;
    if (is_back(key))
        close_menu();
    else if (is_enter(key))
        activate_main(cursor, effects);
    else if (key == SDLK_RIGHT)
        step_setting(cursor, +1, false, effects);
    else if (key == SDLK_LEFT)
        step_setting(cursor, -1, false, effects);
    else if (key == SDLK_DOWN)
        cursor = wrap(cursor + 1, MAIN_ITEMS);
    else if (key == SDLK_UP)
        cursor = wrap(cursor - 1, MAIN_ITEMS);
}

// The game starts again from power-on; cheats, level select and the patched
// ROM image stay as they are.
void reset_game()
{
    empty_ring();
    start_console();
    note_movie_action(MovieEventKind::reset);
}

void confirm_key(SDL_Keycode key, EffectFlags& effects)
{
    const int page = menu_state.page;
    go_to(PAGE_MAIN);
    if (!is_enter(key))
        return;
    if (page == PAGE_RESET) {
        reset_game();
        close_menu();
        toast("Game reset");
    } else {
        // Nothing is saved on the way out: every change was saved when made.
        effects.quit_requested = true;
    }
}

void setup_key(SDL_Keycode key)
{
    if (menu_state.waiting_for_button) {
        if (key == SDLK_ESCAPE)
            menu_state.waiting_for_button = false;
        return;
    }
    int& cursor = menu_state.setup_cursor;
    if (is_back(key)) {
        go_to(PAGE_MAIN);
    } else if (key == SDLK_DOWN) {
        cursor = wrap(cursor + 1, SETUP_ITEMS);
    } else if (key == SDLK_UP) {
        cursor = wrap(cursor - 1, SETUP_ITEMS);
    } else if (is_enter(key)) {
        if (cursor < SETUP_ACTIONS) {
            menu_state.waiting_for_button = true;
        } else if (cursor == SETUP_RESET_ITEM) {
            const Settings defaults;
            for (const SetupAction& action : SETUP_ACTION_LIST)
                settings.*action.setting = defaults.*action.setting;
            save_settings();
            toast("Controller reset to default");
        } else if (cursor == SETUP_BACK_ITEM) {
            go_to(PAGE_MAIN);
        }
    }
}

void set_level_select(int level)
{
    menu_state.level_select = level;
    // A ROM image without the game's instruction simply keeps its own.
    if (level == LEVEL_SELECT_OFF)
        remove_warp_patch(rom_image.prg, rom_image.prg_size);
    else
        apply_warp_patch(rom_image.prg, rom_image.prg_size, level);
}

void cheats_key(SDL_Keycode key)
{
    int& cursor = menu_state.cheats_cursor;
    if (is_back(key)) {
        go_to(PAGE_MAIN);
        return;
    }
    if (key == SDLK_DOWN) {
        cursor = wrap(cursor + 1, CHEAT_ITEMS);
        return;
    }
    if (key == SDLK_UP) {
        cursor = wrap(cursor - 1, CHEAT_ITEMS);
        return;
    }
    const bool enter = is_enter(key);
    if (!enter && key != SDLK_LEFT && key != SDLK_RIGHT)
        return;
    switch (cursor) {
    case CHEAT_LIVES:
        cheats.infinite_lives = !cheats.infinite_lives;
        toast(cheats.infinite_lives ? "Infinite lives on" : "Infinite lives off");
        break;
    case CHEAT_HEALTH:
        cheats.infinite_health = !cheats.infinite_health;
        toast(cheats.infinite_health ? "Infinite health on" : "Infinite health off");
        break;
    case CHEAT_QUIBS:
        if (enter) {
            console->ram[RAM_QUIBS] = 0x99; // binary-coded 99
            note_movie_action(MovieEventKind::quibs);
            toast("99 quibs");
        }
        break;
    case CHEAT_LEVEL: {
        // Off sits before level 0 in one ring of LAST_LEVEL + 2 values.
        const int step = key == SDLK_LEFT ? -1 : +1;
        set_level_select(wrap(menu_state.level_select - LEVEL_SELECT_OFF + step, LAST_LEVEL + 2) + LEVEL_SELECT_OFF);
        break;
    }
    case CHEAT_BACK:
        if (enter)
            go_to(PAGE_MAIN);
        break;
    default: break;
    }
}

// ---- drawing ----------------------------------------------------------------

void dim_picture()
{
    before_drawing_over_wide_picture();
    const int count = wide_frame.width * WIDE_HEIGHT;
    for (int i = 0; i < count; ++i) {
        const uint32_t p = wide_frame.pixels[i];
        wide_frame.pixels[i] = ((((p >> 16) & 0xFF) * DIM_FACTOR) >> 8) << 16 |
                               ((((p >> 8) & 0xFF) * DIM_FACTOR) >> 8) << 8 | ((p & 0xFF) * DIM_FACTOR) >> 8;
    }
}

// A panel or bar over the inclusive ranges the pages are laid out in.
void fill_box(int left, int top, int right, int bottom, uint32_t colour)
{
    fill_rect(left, top, right + 1, bottom + 1, colour);
}

// The bar behind a list line under the cursor, its edges inclusive; it
// starts four columns left of the line.
struct ListBar {
    int top, bottom, right;
};

// A page's list line at (x0, y): under the cursor, on its bar with a marker
// before it.
void draw_list_line(int x0, int y, const char* text, bool selected, const ListBar& bar)
{
    if (selected) {
        fill_box(x0 - 4, bar.top, bar.right, bar.bottom, COLOUR_BAR);
        draw_text(x0 - 2, y, "-", COLOUR_TITLE);
    }
    draw_text(x0 + 8, y, text, selected ? COLOUR_SELECTED : COLOUR_ITEM);
}

void main_item_text(int item, char* text, size_t size)
{
    static const char* const fixed[MAIN_ITEMS] = {
        "Resume", "Save state", "Load state", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Controller setup", "Keyboard controls", "Cheats",
        "Reset game", "Quit",
    };
    switch (item) {
    case ITEM_SLOT:
        std::snprintf(text, size, "Slot        %d %s", int(settings.slot), slot_used(settings.slot) ? "used" : "empty");
        break;
    case ITEM_SCREEN: std::snprintf(text, size, "Screen      %s", SCREEN_NAMES[settings.aspect]); break;
    case ITEM_UPSCALE: std::snprintf(text, size, "Upscale     %s", UPSCALE_NAMES[settings.filter]); break;
    case ITEM_SHARP: std::snprintf(text, size, "Sharp pixels %s", on_off(settings.sharp)); break;
    case ITEM_COLOURS: std::snprintf(text, size, "Colours     %s", COLOUR_NAMES[settings.colours]); break;
    case ITEM_TV: std::snprintf(text, size, "TV effect   %s", TV_NAMES[settings.scanlines]); break;
    case ITEM_FLICKER:
        std::snprintf(text, size, "Flicker     %s", settings.noflicker ? "removed" : "original");
        break;
    case ITEM_EXTRAS: std::snprintf(text, size, "Extras      %s", on_off(settings.extras)); break;
    case ITEM_FULLSCREEN: std::snprintf(text, size, "Fullscreen  %s", on_off(settings.fullscreen)); break;
    case ITEM_VOLUME: std::snprintf(text, size, "Volume      %d", int(settings.volume)); break;
    case ITEM_MUSIC: std::snprintf(text, size, "Music       %d", int(settings.music)); break;
    case ITEM_EFFECTS: std::snprintf(text, size, "Effects     %d", int(settings.sfx)); break;
    case ITEM_SOUND: std::snprintf(text, size, "Sound       %s", settings.stereo ? "Stereo" : "Mono"); break;
    case ITEM_RUNAHEAD: std::snprintf(text, size, "Run-ahead  %d", int(settings.runahead)); break;
    default: std::snprintf(text, size, "%s", fixed[item]); break;
    }
}

void draw_main_page(int width)
{
    const int x0 = (width - 208) / 2;
    fill_box(x0 - 10, 11, x0 + 217, 229, COLOUR_PANEL);
    draw_text(x0 + 80, 17, "PAUSED", COLOUR_TITLE);
    char text[64];
    for (int i = 0; i < MAIN_ITEMS; ++i) {
        const int y = 30 + 9 * i;
        const bool selected = i == menu_state.main_cursor;
        main_item_text(i, text, sizeof text);
        draw_list_line(x0, y, text, selected, {y - 1, y + 7, x0 + 211});
        // Only items with a value get the second marker: Left and Right change them.
        if (selected && i >= ITEM_SLOT && i <= ITEM_RUNAHEAD)
            draw_text(x0 + 200, y, "-", COLOUR_TITLE);
    }
}

void draw_keyboard_page(int width)
{
    const int x0 = (width - 240) / 2;
    fill_box(x0 - 8, 20, x0 + 247, 217, COLOUR_PANEL);
    draw_text(x0, 28, "Controls", COLOUR_TITLE);
    int y = 40;
    for (const char* line : KEYBOARD_LINES) {
        draw_text(x0, y, line, COLOUR_TEXT);
        y += 9;
    }
}

void draw_confirm_page(int width, bool reset)
{
    const int x0 = (width - 176) / 2;
    fill_box(x0 - 8, 92, x0 + 183, 139, COLOUR_PANEL);
    if (reset)
        draw_text(x0 + 32, 100, "Reset the game", COLOUR_TITLE);
    else
        draw_text(x0 + 36, 100, "Quit the game", COLOUR_TITLE);
    draw_text(x0 + 16, 120, "Enter yes   Esc no", COLOUR_TEXT);
}

void cheat_item_text(int item, char* text, size_t size)
{
    switch (item) {
    case CHEAT_LIVES: std::snprintf(text, size, "Infinite lives  %s", on_off(cheats.infinite_lives)); break;
    case CHEAT_HEALTH: std::snprintf(text, size, "Infinite health %s", on_off(cheats.infinite_health)); break;
    case CHEAT_QUIBS: std::snprintf(text, size, "Give 99 quibs"); break;
    case CHEAT_LEVEL:
        if (menu_state.level_select == LEVEL_SELECT_OFF)
            std::snprintf(text, size, "Level select    off");
        else
            std::snprintf(text, size, "Level select    %d", menu_state.level_select);
        break;
    default: std::snprintf(text, size, "Back"); break;
    }
}

void draw_cheats_page(int width)
{
    // At 4:3 the page is wider than the picture; it keeps four columns left
    // of its list so that the cursor's marker stays inside.
    const int x0 = std::max((width - 256) / 2, 4);
    fill_box(x0 - 10, 59, x0 + 265, 171, COLOUR_PANEL);
    draw_text(x0 + 104, 67, "CHEATS", COLOUR_TITLE);
    char text[64];
    for (int i = 0; i < CHEAT_ITEMS; ++i) {
        const int y = 85 + 13 * i;
        cheat_item_text(i, text, sizeof text);
        draw_list_line(x0, y, text, i == menu_state.cheats_cursor, {y - 2, y + 8, x0 + 259});
    }
    draw_centred_text(154,
                      menu_state.level_select == LEVEL_SELECT_OFF ? "Left and right change a setting"
                                                                  : "Enter any map level to go there",
                      COLOUR_HINT);
}

} // namespace

void menu_open()
{
    menu_state.open = true;
    menu_state.page = PAGE_MAIN;
    menu_state.main_cursor = 0;
}

bool menu_is_open() { return menu_state.open; }

bool menu_on_main_page() { return menu_state.page == PAGE_MAIN; }

bool menu_show(int page, int cursor)
{
    if (page < PAGE_MAIN || page > PAGE_CHEATS || cursor < 0 || cursor >= MAIN_ITEMS ||
        (page == PAGE_SETUP && cursor >= SETUP_ITEMS))
        return false;
    menu_open();
    menu_state.page = page;
    menu_state.main_cursor = cursor;
    if (cursor < SETUP_ITEMS)
        menu_state.setup_cursor = cursor;
    return true;
}

void menu_key(SDL_Keycode key, EffectFlags& effects)
{
    if (!menu_state.open)
        return;
    switch (menu_state.page) {
    case PAGE_MAIN: main_key(key, effects); break;
    case PAGE_KEYBOARD: go_to(PAGE_MAIN); break;
    case PAGE_RESET:
    case PAGE_QUIT: confirm_key(key, effects); break;
    case PAGE_SETUP: setup_key(key); break;
    case PAGE_CHEATS: cheats_key(key); break;
    default: break;
    }
}

bool menu_take_button(int button)
{
    if (!menu_state.open || menu_state.page != PAGE_SETUP || !menu_state.waiting_for_button ||
        menu_state.setup_cursor < 0 || menu_state.setup_cursor >= SETUP_ACTIONS)
        return false;
    settings.*SETUP_ACTION_LIST[menu_state.setup_cursor].setting = button;
    menu_state.waiting_for_button = false;
    return true;
}

int menu_toast_top()
{
    return menu_state.open && menu_state.page == PAGE_SETUP ? SETUP_TOAST_TOP : TOAST_TOP;
}

void draw_menu()
{
    dim_picture();
    const int width = wide_frame.width;
    switch (menu_state.page) {
    case PAGE_MAIN: draw_main_page(width); break;
    case PAGE_KEYBOARD: draw_keyboard_page(width); break;
    case PAGE_RESET: draw_confirm_page(width, true); break;
    case PAGE_QUIT: draw_confirm_page(width, false); break;
    case PAGE_SETUP: draw_setup_text(); break;
    case PAGE_CHEATS: draw_cheats_page(width); break;
    default: break;
    }
}
