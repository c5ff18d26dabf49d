#include "frontend/ui/menu.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "audio/apu.h"
#include "core/ppu.h"
#include "core/process_state.h"
#include "frontend/input/key_actions.h"
#include "frontend/input/pad_actions.h"
#include "frontend/shell/console_start.h"
#include "frontend/shell/regular_file.h"
#include "frontend/state/level_retry.h"
#include "frontend/state/movie.h"
#include "frontend/state/run_ahead.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "frontend/state/user_folders.h"
#include "frontend/ui/controller_setup.h"
#include "frontend/ui/file_page.h"
#include "frontend/ui/key_setup.h"
#include "frontend/ui/text.h"
#include "frontend/ui/toast.h"
#include "game/frame_runner.h"
#include "game/levels.h"
#include "game/machine.h"
#include "game/quibs_cheat.h"
#include "game/rom_patches.h"
#include "present/palette.h"
#include "render/picture_hold.h"
#include "render/wide_frame.h"

MenuState menu_state;

namespace {

constexpr uint32_t COLOUR_TEXT = 0xFFFFFF;

// Each colour channel keeps 90/256 of its brightness behind the menu.
constexpr uint32_t DIM_FACTOR = 90;

enum : int { CHEAT_LIVES, CHEAT_HEALTH, CHEAT_QUIBS, CHEAT_LEVEL, CHEAT_BACK };

// Each page's panel rows; the toast keeps clear of them. The main page ends
// high enough to leave a two-line toast room below it;
// its list scrolls.
constexpr PanelRows MAIN_PANEL = {11, 213};
constexpr PanelRows KEYBOARD_PANEL = {4, 235};
constexpr PanelRows CONFIRM_PANEL = {92, 139};
constexpr PanelRows CHEATS_PANEL = {59, 171};
constexpr int MAIN_FIRST_ROW = 30, MAIN_PITCH = 9;

constexpr int SETUP_RESET_ITEM = 6;
constexpr int SETUP_BACK_ITEM = 7;
constexpr int PERCENT_STEP = 10;

// The keyboard controls page: every key the player has, one a line, each
// line at most this many characters so that it stays inside the page's
// panel at every aspect. The keys bound on the keyboard set-up page are shown
// as they are bound.
constexpr int CONTROLS_LINE_CHARACTERS = 30;
constexpr int CONTROLS_TOP = 20;
constexpr int CONTROLS_STEP = 9;

// A line's text, or the action whose keys follow its label, with " (hold)"
// after them when `hold`.
struct ControlsLine {
    const char* text;
    int action = -1;
    bool hold = false;
};

const ControlsLine CONTROLS_LINES[] = {
    {"Move          "},  // the four directions, or "arrows"
    {"Jump          ", KEY_JUMP},
    {"Pick up       ", KEY_PICKUP},
    {"Start         ", KEY_START},
    {"Select        ", KEY_SELECT},
    {"Menu          Esc"},
    {"Quick save    F5"},
    {"Quick load    F9"},
    {"Slot          1 to 9"},
    {"Fast forward  ", KEY_FAST, true},
    {"Fast on/off   ", KEY_FAST_TOGGLE},
    {"Rewind        ", KEY_REWIND, true},
    {"Volume  - =   Mute  M"},
    {"Fullscreen F11 Screenshot F12"},
    {"Screen F1     Upscale F2"},
    {"TV effect F3  Video clip F10"},
    {"Debug overlay F4  Timer F6"},
    {"Retry level Home  Slow End"},
    {"Pause  P     One frame  ."},
    {"Movie  F7    Show input F8"},
    {"Controllers   Controller setup"},
    {"Keys          Keyboard setup"},
    {"Press any key"},
};

// The keys of an action, or "none", joined by spaces.
void append_keys(std::string& line, int action)
{
    bool any = false;
    for (int32_t Settings::*key : KEY_ACTION_LIST[action].keys)
        if (is_key(settings.*key)) {
            line += std::string(any ? " " : "") + key_name(settings.*key);
            any = true;
        }
    if (!any)
        line += "none";
}

// A line too long for the page sends the player to the set-up page instead.
std::string controls_line(const ControlsLine& c)
{
    std::string line = c.text;
    const size_t label = line.size();
    if (&c == &CONTROLS_LINES[0]) {
        const Settings defaults;
        bool arrows = true;
        for (int a : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT})
            for (int32_t Settings::*key : KEY_ACTION_LIST[a].keys)
                arrows = arrows && settings.*key == defaults.*key;
        if (arrows)
            return line + "arrows";
        for (int a : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT})
            line += std::string(a == KEY_UP ? "" : " ") + key_name(settings.*KEY_ACTION_LIST[a].keys[0]);
    } else if (c.action >= 0) {
        append_keys(line, c.action);
        if (c.hold)
            line += " (hold)";
    }
    return line.size() <= CONTROLS_LINE_CHARACTERS ? line : line.substr(0, label) + "Keyboard setup";
}

int wrap(int value, int count) { return (value % count + count) % count; }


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

void close_menu() { menu_state.open = false; }

void go_to(int page) { menu_state.page = page; }

// How Left, Right and Return change a main-page setting.
enum class Step : uint8_t {
    ring, // one value on or back, round from one end to the other
    tens, // ten on or back, stopping at the ends; Return alone goes round
          // from the top to the bottom, so one key reaches every value
};

// One line of the main page: a setting, shown after its label, or an item
// that does something on Return.
struct MainItem {
    const char* label; // with the spaces that put a value in its column
    int32_t Settings::*setting = nullptr;
    Step step = Step::ring;
    void (*changed)(EffectFlags&) = nullptr; // what a new value needs besides the saved file
    bool tells = false;                      // a change is named in a toast: behind the menu it cannot be seen
    const char* (*note)(int32_t value) = nullptr; // a word shown after the value, or ""
    void (*act)(EffectFlags&) = nullptr;          // Return on an item without a setting
};

void apply_audio(EffectFlags&) { apply_audio_settings(settings); }

// A new volume is heard.
void unmute(EffectFlags&) { settings.muted = 0; }

const char* volume_note(int32_t) { return settings.muted ? "muted" : ""; }

void resize(EffectFlags& effects) { effects.window_size_changed = true; }

const char* slot_note(int32_t slot) { return slot_used(slot) ? "used" : "empty"; }

void start_setup(EffectFlags&)
{
    go_to(PAGE_SETUP);
    menu_state.setup_cursor = 0;
    menu_state.waiting_for_button = false;
}

void start_keys(EffectFlags&)
{
    go_to(PAGE_KEYS);
    menu_state.keys_cursor = menu_state.keys_column = 0;
    menu_state.waiting_for_key = false;
}

void start_cheats(EffectFlags&)
{
    go_to(PAGE_CHEATS);
    menu_state.cheats_cursor = 0;
}

void start_files(EffectFlags&)
{
    show_folder_page(home_folder());
    go_to(PAGE_FILES);
}

void start_recent(EffectFlags&)
{
    show_recent_page();
    go_to(PAGE_RECENT);
}

const MainItem MAIN_PAGE[] = {
    {.label = "Resume", .act = [](EffectFlags&) { close_menu(); }},
    {.label = "Save state",
     .act =
         [](EffectFlags&) {
             save_current_slot();
             close_menu();
         }},
    {.label = "Load state",
     .act =
         [](EffectFlags&) {
             // The slot's past is in no movie: a recording or replay ends first.
             load_current_slot(end_movie_before_load());
             close_menu();
         }},
    {.label = "Slot        ", .setting = &Settings::slot, .note = slot_note},
    {.label = "Screen      ",
     .setting = &Settings::aspect,
     .changed = [](EffectFlags& effects) { effects.aspect_changed = true; }},
    {.label = "Upscale     ", .setting = &Settings::filter},
    {.label = "Sharp pixels ", .setting = &Settings::sharp},
    {.label = "Colours     ", .setting = &Settings::colours, .changed = [](EffectFlags&) { rebuild_palette(settings.colours); }},
    {.label = "TV effect   ", .setting = &Settings::scanlines},
    {.label = "Flicker     ",
     .setting = &Settings::noflicker,
     .changed = [](EffectFlags&) { ppu_set_no_flicker(console, settings.noflicker); }},
    {.label = "Extras      ", .setting = &Settings::extras},
    {.label = "Fullscreen  ",
     .setting = &Settings::fullscreen,
     .changed = [](EffectFlags& effects) { effects.fullscreen_changed = true; }},
    {.label = "Volume      ", .setting = &Settings::volume, .step = Step::tens, .changed = unmute, .note = volume_note},
    {.label = "Music       ", .setting = &Settings::music, .step = Step::tens, .changed = apply_audio},
    {.label = "Effects     ", .setting = &Settings::sfx, .step = Step::tens, .changed = apply_audio},
    {.label = "Sound       ", .setting = &Settings::stereo, .changed = apply_audio},
    {.label = "Run-ahead   ", .setting = &Settings::runahead, .tells = true},
    {.label = "Pixel shape ", .setting = &Settings::pixel_shape, .changed = resize},
    {.label = "Integer scale ", .setting = &Settings::integer_scale},
    {.label = "Window size ", .setting = &Settings::window_scale, .changed = resize},
    {.label = "Fast forward ", .setting = &Settings::fast_forward},
    {.label = "Timer       ", .setting = &Settings::timer, .tells = true},
    {.label = "Ghost       ", .setting = &Settings::ghost},
    {.label = "Retry level",
     .act =
         [](EffectFlags&) {
             close_menu();
             retry_current_level(end_movie_before_load());
         }},
    {.label = "Slow motion ", .setting = &Settings::slow_motion, .tells = true},
    {.label = "Focus pause ", .setting = &Settings::focus_pause},
    {.label = "Open cartridge", .act = start_files},
    {.label = "Recent", .act = start_recent},
    {.label = "Keyboard setup", .act = start_keys},
    {.label = "Controller setup", .act = start_setup},
    {.label = "Keyboard controls", .act = [](EffectFlags&) { go_to(PAGE_KEYBOARD); }},
    {.label = "Cheats", .act = start_cheats},
    {.label = "Reset game", .act = [](EffectFlags&) { go_to(PAGE_RESET); }},
    {.label = "Quit", .act = [](EffectFlags&) { go_to(PAGE_QUIT); }},
};

const MainItem& item_of(int32_t Settings::*field)
{
    for (const MainItem& item : MAIN_PAGE)
        if (item.setting == field)
            return item;
    std::abort(); // only the main page's settings are stepped by name
}

// The setting's value as the item shows it.
void value_text(const MainItem& item, char* text, size_t size)
{
    const int32_t value = settings.*item.setting;
    const char* name = shown_value(setting_row(item.setting), value);
    const int n = name ? std::snprintf(text, size, "%s", name) : std::snprintf(text, size, "%d", int(value));
    const char* note = item.note ? item.note(value) : "";
    if (note[0] && n >= 0 && size_t(n) < size)
        std::snprintf(text + n, size - size_t(n), " %s", note);
}

void tell(const MainItem& item)
{
    char value[32];
    value_text(item, value, sizeof value);
    size_t name = std::strlen(item.label);
    while (name > 0 && item.label[name - 1] == ' ')
        --name;
    char text[64];
    std::snprintf(text, sizeof text, "%.*s %s", int(name), item.label, value);
    toast(text);
}

int32_t stepped(const MainItem& item, int step, bool enter)
{
    const SettingRow& row = setting_row(item.setting);
    const int32_t value = settings.*item.setting;
    if (item.step == Step::ring)
        return wrap(value - row.low + step, row.high - row.low + 1) + row.low;
    const int32_t next = value + step * PERCENT_STEP;
    if (next > row.high)
        return enter ? row.low : row.high;
    return next < row.low ? row.low : next;
}

// `step` is +1 for Right and Return, -1 for Left. False when the change
// could not be saved, which its own toast says.
bool step_item(const MainItem& item, int step, bool enter, EffectFlags& effects)
{
    if (!item.setting)
        return true;
    settings.*item.setting = stepped(item, step, enter);
    if (item.changed)
        item.changed(effects);
    if (item.tells)
        tell(item);
    return !setting_row(item.setting).key || save_settings();
}

void main_key(SDL_Keycode key, EffectFlags& effects)
{
    int& cursor = menu_state.main_cursor;
    const MainItem& item = MAIN_PAGE[cursor];
    if (is_back(key))
        close_menu();
    else if (is_enter(key) && item.act)
        item.act(effects);
    else if (is_enter(key))
        step_item(item, +1, true, effects);
    else if (key == SDLK_RIGHT)
        step_item(item, +1, false, effects);
    else if (key == SDLK_LEFT)
        step_item(item, -1, false, effects);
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

// The keys both set-up pages share. While the page waits for a button or a
// key, Escape alone counts and ends the wait; otherwise Backspace and Escape
// go back to the main page and Up and Down move round the list. True when
// the key was taken so.
bool setup_list_key(SDL_Keycode key, int& cursor, int items, bool& waiting)
{
    if (waiting) {
        if (key == SDLK_ESCAPE)
            waiting = false;
        return true;
    }
    if (is_back(key))
        go_to(PAGE_MAIN);
    else if (key == SDLK_DOWN)
        cursor = wrap(cursor + 1, items);
    else if (key == SDLK_UP)
        cursor = wrap(cursor - 1, items);
    else
        return false;
    return true;
}

void setup_key(SDL_Keycode key)
{
    const int cursor = menu_state.setup_cursor;
    if (setup_list_key(key, menu_state.setup_cursor, SETUP_ITEMS, menu_state.waiting_for_button) || !is_enter(key))
        return;
    if (cursor < SETUP_ACTIONS) {
        menu_state.waiting_for_button = true;
    } else if (cursor == SETUP_RESET_ITEM) {
        const Settings defaults;
        for (const SetupAction& action : SETUP_ACTION_LIST)
            settings.*action.setting = defaults.*action.setting;
        if (save_settings())
            toast("Controller reset to default");
    } else if (cursor == SETUP_BACK_ITEM) {
        go_to(PAGE_MAIN);
    }
}

// The keyboard set-up page: Left and Right choose which of the action's two
// keys Return changes and Delete clears.
void keys_key(SDL_Keycode key)
{
    const int cursor = menu_state.keys_cursor;
    if (setup_list_key(key, menu_state.keys_cursor, KEY_SETUP_ITEMS, menu_state.waiting_for_key))
        return;
    if (key == SDLK_LEFT || key == SDLK_RIGHT)
        menu_state.keys_column = key == SDLK_LEFT ? 0 : KEYS_PER_ACTION - 1;
    else if (key == SDLK_DELETE)
        clear_chosen_key();
    else if (is_enter(key) && cursor < KEY_ACTIONS)
        menu_state.waiting_for_key = true;
    else if (is_enter(key) && cursor == KEY_ACTIONS)
        reset_keys_to_default();
    else if (is_enter(key))
        go_to(PAGE_MAIN);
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
            give_99_quibs(console);
            note_movie_action(MovieEventKind::quibs);
            toast("99 quibs");
        }
        break;
    case CHEAT_LEVEL: {
        // Off sits before level 0 in one ring of LEVEL_COUNT + 1 values.
        const int step = key == SDLK_LEFT ? -1 : +1;
        set_level_select(wrap(menu_state.level_select - LEVEL_SELECT_OFF + step, LEVEL_COUNT + 1) + LEVEL_SELECT_OFF);
        break;
    }
    case CHEAT_BACK:
        if (enter)
            go_to(PAGE_MAIN);
        break;
    default: break;
    }
}

void files_key(SDL_Keycode key)
{
    switch (file_page_key(key)) {
    case FilePageKey::back: go_to(PAGE_MAIN); break;
    case FilePageKey::opened: close_menu(); break;
    case FilePageKey::stay: break;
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

void main_item_text(const MainItem& item, char* text, size_t size)
{
    if (!item.setting) {
        std::snprintf(text, size, "%s", item.label);
        return;
    }
    char value[32];
    value_text(item, value, sizeof value);
    std::snprintf(text, size, "%s%s", item.label, value);
}

void draw_main_page(int width)
{
    const int x0 = (width - 208) / 2;
    fill_box(x0 - 10, MAIN_PANEL.top, x0 + 217, MAIN_PANEL.bottom, COLOUR_PANEL);
    draw_text(x0 + 80, 17, "PAUSED", COLOUR_TITLE);
    const int top = menu_state.main_top = first_shown(menu_state.main_cursor, menu_state.main_top, MAIN_ITEMS_SHOWN, MAIN_ITEMS);
    const int shown = std::min(MAIN_ITEMS, MAIN_ITEMS_SHOWN);
    char text[64];
    for (int row = 0; row < shown; ++row) {
        const int i = top + row, y = MAIN_FIRST_ROW + MAIN_PITCH * row;
        const bool selected = i == menu_state.main_cursor;
        main_item_text(MAIN_PAGE[i], text, sizeof text);
        draw_list_line(x0, y, text, selected, {y - 1, y + 7, x0 + 211});
        // Only items with a value get the second marker: Left and Right change them.
        if (selected && MAIN_PAGE[i].setting)
            draw_text(x0 + 200, y, "-", COLOUR_TITLE);
    }
    // A list longer than the page has a thumb at its right: where the shown
    // items lie in the whole list.
    draw_list_thumb(x0 + 214, 29, MAIN_PITCH * MAIN_ITEMS_SHOWN, top, shown, MAIN_ITEMS);
}

void draw_keyboard_page(int width)
{
    const int x0 = (width - 240) / 2;
    fill_box(x0 - 8, KEYBOARD_PANEL.top, x0 + 247, KEYBOARD_PANEL.bottom, COLOUR_PANEL);
    draw_text(x0, 10, "Controls", COLOUR_TITLE);
    int y = CONTROLS_TOP;
    for (const ControlsLine& line : CONTROLS_LINES) {
        draw_text(x0, y, controls_line(line).c_str(), COLOUR_TEXT);
        y += CONTROLS_STEP;
    }
}

void draw_confirm_page(int width, bool reset)
{
    const int x0 = (width - 176) / 2;
    fill_box(x0 - 8, CONFIRM_PANEL.top, x0 + 183, CONFIRM_PANEL.bottom, COLOUR_PANEL);
    if (reset)
        draw_text(x0 + 32, 100, "Reset the game", COLOUR_TITLE);
    else
        draw_text(x0 + 36, 100, "Quit the game", COLOUR_TITLE);
    draw_text(x0 + 16, 120, "Enter yes   Esc no", COLOUR_TEXT);
}

const char* level_kind_word(LevelKind kind)
{
    switch (kind) {
    case LevelKind::room: return "room";
    case LevelKind::arena: return "arena";
    case LevelKind::screen: return "screen";
    case LevelKind::level: break;
    }
    return "level";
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
            std::snprintf(text, size, "Level select    %s %d", level_kind_word(level_kind(menu_state.level_select)),
                          menu_state.level_select);
        break;
    default: std::snprintf(text, size, "Back"); break;
    }
}

void draw_cheats_page(int width)
{
    // At 4:3 the page is wider than the picture; it keeps four columns left
    // of its list so that the cursor's marker stays inside.
    const int x0 = std::max((width - 256) / 2, 4);
    fill_box(x0 - 10, CHEATS_PANEL.top, x0 + 265, CHEATS_PANEL.bottom, COLOUR_PANEL);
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

const int MAIN_ITEMS = int(std::size(MAIN_PAGE));

void menu_open()
{
    menu_state.open = true;
    menu_state.page = PAGE_MAIN;
    menu_state.main_cursor = 0;
    menu_state.main_top = 0;
}

bool menu_is_open() { return menu_state.open; }

bool menu_on_main_page() { return menu_state.page == PAGE_MAIN; }

bool menu_show(int page, int cursor)
{
    if (page < PAGE_MAIN || page > PAGE_KEYS || cursor < 0 || cursor >= MAIN_ITEMS ||
        (page == PAGE_SETUP && cursor >= SETUP_ITEMS) || (page == PAGE_KEYS && cursor >= KEY_SETUP_ITEMS))
        return false;
    menu_open();
    menu_state.page = page;
    menu_state.main_cursor = cursor;
    if (cursor < SETUP_ITEMS)
        menu_state.setup_cursor = cursor;
    if (cursor < KEY_SETUP_ITEMS)
        menu_state.keys_cursor = cursor;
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
    case PAGE_KEYS: keys_key(key); break;
    case PAGE_FILES:
    case PAGE_RECENT: files_key(key); break;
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

bool step_main_setting(int32_t Settings::*field, int step, EffectFlags& effects)
{
    return step_item(item_of(field), step, false, effects);
}

bool menu_waits_for_key() { return menu_state.open && menu_state.page == PAGE_KEYS && menu_state.waiting_for_key; }

bool menu_take_key(int32_t scancode) { return menu_waits_for_key() && key_setup_take(scancode); }

void tell_main_setting(int32_t Settings::*field) { tell(item_of(field)); }

int menu_toast_top()
{
    if (!menu_state.open)
        return TOAST_TOP;
    switch (menu_state.page) {
    case PAGE_MAIN: return toast_top_clear_of(MAIN_PANEL);
    case PAGE_KEYBOARD: return toast_top_clear_of(KEYBOARD_PANEL);
    case PAGE_RESET:
    case PAGE_QUIT: return toast_top_clear_of(CONFIRM_PANEL);
    case PAGE_SETUP: return SETUP_TOAST_TOP;
    case PAGE_CHEATS: return toast_top_clear_of(CHEATS_PANEL);
    case PAGE_FILES:
    case PAGE_RECENT: return toast_top_clear_of(FILE_PANEL);
    default: return TOAST_TOP;
    }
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
    case PAGE_KEYS: draw_key_setup_page(width); break;
    case PAGE_FILES:
    case PAGE_RECENT: draw_file_page(width); break;
    default: break;
    }
}
