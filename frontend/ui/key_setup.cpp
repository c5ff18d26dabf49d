/*
 * Edits and draws the two keys of each action, which live in the settings; the menu's cursor picks
 * the action and its column picks the key. Resetting and clearing save at once, while taking a key
 * changes only the settings in memory and reports success to its caller.
 */
#include "frontend/ui/key_setup.h"

#include <cstdio>

#include "frontend/state/settings.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/text.h"
#include "frontend/ui/toast.h"
#include "render/wide_frame.h"

namespace {

constexpr int RESET_ITEM = KEY_ACTIONS;

void toast(const char* text) { show_toast(text, SDL_GetTicks()); }

// A reference into the settings, so assigning to it rebinds the key. The cursor must be on an
// action: the callers turn away the two rows after the list first.
int32_t& chosen_key() { return settings.*KEY_ACTION_LIST[menu_state.keys_cursor].keys[menu_state.keys_column]; }

} // namespace

void reset_keys_to_default()
{
    const Settings defaults;
    for (const KeyAction& action : KEY_ACTION_LIST)
        for (int32_t Settings::*key : action.keys)
            settings.*key = defaults.*key;
    save_settings();
    toast("Keyboard reset to default");
}

void clear_chosen_key()
{
    if (menu_state.keys_cursor >= KEY_ACTIONS)
        return;
    chosen_key() = 0;
    save_settings();
}

bool key_setup_take(int32_t scancode)
{
    if (!menu_state.waiting_for_key || !is_key(scancode) || menu_state.keys_cursor >= KEY_ACTIONS)
        return false;
    menu_state.waiting_for_key = false;
    // One key does one thing: it leaves whatever it was bound to before.
    int slot = 0;
    const int had = action_for_key(settings, scancode, &slot);
    // Cleared before the new binding is written: when the pressed key is already in the chosen
    // slot, the other order would leave that slot empty.
    if (had >= 0)
        settings.*KEY_ACTION_LIST[had].keys[slot] = 0;
    chosen_key() = scancode;
    // A key moved between the two columns of one action gets no toast.
    if (had >= 0 && had != menu_state.keys_cursor) {
        char text[64];
        std::snprintf(text, sizeof text, "%s moved from %s", key_name(scancode), KEY_ACTION_LIST[had].label);
        toast(text);
    }
    return true;
}

void draw_key_setup_page(int width)
{
    // Thirty cells from x0: the label in twelve, the first key in nine, a
    // space and the second key in eight.
    const int x0 = (width - 240) / 2;
    fill_rect(x0 - 8, 20, x0 + 248, 218, COLOUR_PANEL);
    draw_centred_text(28, "Keyboard setup", COLOUR_TITLE);
    for (int i = 0; i < KEY_SETUP_ITEMS; ++i) {
        const int y = KEY_SETUP_TOP + KEY_SETUP_STEP * i;
        const bool selected = i == menu_state.keys_cursor;
        if (selected)
            fill_rect(x0 - 4, y - 2, x0 + 244, y + 9, COLOUR_BAR);
        const uint32_t colour = selected ? COLOUR_SELECTED : COLOUR_ITEM;
        // These rows have no entry in the action list, so they are drawn before it is indexed.
        if (i >= KEY_ACTIONS) {
            draw_text(x0, y, i == RESET_ITEM ? "Reset to default" : "Back", colour);
            continue;
        }
        const KeyAction& action = KEY_ACTION_LIST[i];
        draw_text(x0, y, action.label, colour);
        // The key Return changes is in the title's colour.
        for (int k = 0; k < KEYS_PER_ACTION; ++k) {
            const bool chosen = selected && k == menu_state.keys_column;
            char name[16];
            // Longer names are cut: nine characters from cell 12 end at cell 20, which leaves cell
            // 21 blank before the second key at 22.
            std::snprintf(name, sizeof name, "%.*s", k == 0 ? 9 : 8,
                          chosen && menu_state.waiting_for_key ? "press" : key_name(settings.*action.keys[k]));
            draw_text(x0 + 8 * (k == 0 ? 12 : 22), y, name, chosen ? COLOUR_TITLE : colour);
        }
    }
    draw_centred_text(KEY_SETUP_HINT_ROW,
                      menu_state.waiting_for_key ? "Press the key you want" : "Enter change  Del clear",
                      COLOUR_HINT);
}
