/*
 * Turns keyboard, controller, touch and mouse input into menu keys, one-off commands and the
 * buttons held on the console's pad. handle_event takes each SDL event and routes it to the open
 * menu, to a hotkey, or into the finger slots; requests for the caller are left in EffectFlags.
 * Held buttons take another path: sample_held_input reads the devices' present state, merge_input
 * combines it with the bindings, and merge_held_input stores the result in the console. The two
 * paths meet in the global input, whose touch_buttons and fast_forward_on are set by events and
 * read by the sampling.
 */
#include "frontend/input/input.h"

#include <cmath>
#include <cstdio>

#include "core/console.h"
#include "frontend/input/key_actions.h"
#include "frontend/input/touch_layout.h"
#include "frontend/shell/open_file.h"
#include "frontend/shell/window.h"
#include "frontend/state/clip_recording.h"
#include "frontend/state/level_retry.h"
#include "frontend/state/movie.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "frontend/ui/toast.h"
#include "game/env_switches.h"

InputState input;

namespace {

// SDL stick axes run from -32768 to 32767. The menu asks for a firmer push than play does, and a
// value exactly on a threshold does not count.
constexpr int STICK_THRESHOLD = 12000;
constexpr int MENU_STICK_THRESHOLD = 20000;
constexpr int TRIGGER_THRESHOLD = 20000;

// Compares squared distances, which needs no square root. A point on the edge counts as inside.
bool inside(float x, float y, float cx, float cy, float radius)
{
    float dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

// SDL may have no name for the device, hence the fallback. Longer names are cut to 40 characters
// plus the terminator.
void take_controller_name()
{
    const char* name = SDL_GameControllerName(input.controller);
    snprintf(input.controller_name, 41, "%s", name ? name : "Controller");
}

// Takes SDL's device index, not an instance id. On failure input.controller is left null, which
// the rest of the code reads as no controller.
bool open_controller(int index)
{
    input.controller = SDL_GameControllerOpen(index);
    if (!input.controller)
        return false;
    take_controller_name();
    return true;
}

void toast(const char* text) { show_toast(text, SDL_GetTicks()); }

// A key that steps a main-page setting names its new value, as the menu
// shows it, unless the toast says the change could not be saved.
void step_and_tell(int32_t Settings::*field, int step, EffectFlags& effects)
{
    if (step_main_setting(field, step, effects))
        tell_main_setting(field);
}

void change_volume(int step, EffectFlags& effects) { step_and_tell(&Settings::volume, step, effects); }

// The player's own commands on fixed keys: with the menu closed and never on
// key repeats. None of these keys can be bound on the keyboard set-up page.
struct Hotkey {
    SDL_Keycode key;
    void (*act)(SDL_Keycode key, EffectFlags& effects);
};

void volume_down(SDL_Keycode, EffectFlags& effects) { change_volume(-1, effects); }
void volume_up(SDL_Keycode, EffectFlags& effects) { change_volume(+1, effects); }

// The number keys choose the slot F5 and F9 use.
void choose_slot(SDL_Keycode key, EffectFlags&)
{
    // The digit keycodes are consecutive, so SDLK_3 - SDLK_0 gives slot 3. SDLK_0 is not in the
    // hotkey table, which keeps the slot within 1 to 9.
    settings.slot = int32_t(key - SDLK_0);
    if (save_settings())
        tell_main_setting(&Settings::slot);
}

// Matched by keycode, so these follow the keyboard layout, while the player's bindings go by
// scancode. Pause and input display flip their flag instead of setting it, so two presses before
// the caller reads the flags cancel out; frame_advances counts each press instead.
const Hotkey HOTKEYS[] = {
    {SDLK_ESCAPE, [](SDL_Keycode, EffectFlags&) { menu_open(); }},
    {SDLK_F1, [](SDL_Keycode, EffectFlags& e) { step_and_tell(&Settings::aspect, +1, e); }},
    {SDLK_F2, [](SDL_Keycode, EffectFlags& e) { step_and_tell(&Settings::filter, +1, e); }},
    {SDLK_F3, [](SDL_Keycode, EffectFlags& e) { step_and_tell(&Settings::scanlines, +1, e); }},
    {SDLK_F4,
     [](SDL_Keycode, EffectFlags&) {
         settings.debug_overlay = !settings.debug_overlay;
         toast(settings.debug_overlay ? "Debug overlay on" : "Debug overlay off");
     }},
    {SDLK_F5, [](SDL_Keycode, EffectFlags&) { save_current_slot(); }},
    {SDLK_F6, [](SDL_Keycode, EffectFlags& e) { step_and_tell(&Settings::timer, +1, e); }},
    // The slot's past is in no movie: a recording or replay ends first.
    {SDLK_F9, [](SDL_Keycode, EffectFlags&) { load_current_slot(end_movie_before_load()); }},
    {SDLK_F7, [](SDL_Keycode, EffectFlags&) { toggle_recording(); }},
    {SDLK_F8, [](SDL_Keycode, EffectFlags& e) { e.input_display_toggled = !e.input_display_toggled; }},
    {SDLK_F10, [](SDL_Keycode, EffectFlags&) { toggle_clip_recording(); }},
    {SDLK_F12, [](SDL_Keycode, EffectFlags& e) { e.screenshot_requested = true; }},
    // The entry's past is in no movie either.
    {SDLK_HOME, [](SDL_Keycode, EffectFlags&) { retry_current_level(end_movie_before_load()); }},
    {SDLK_END, [](SDL_Keycode, EffectFlags& e) { step_and_tell(&Settings::slow_motion, +1, e); }},
    {SDLK_p, [](SDL_Keycode, EffectFlags& e) { e.pause_toggled = !e.pause_toggled; }},
    {SDLK_PERIOD, [](SDL_Keycode, EffectFlags& e) { ++e.frame_advances; }},
    {SDLK_MINUS, volume_down},
    {SDLK_KP_MINUS, volume_down},
    {SDLK_EQUALS, volume_up},
    {SDLK_PLUS, volume_up},
    {SDLK_KP_PLUS, volume_up},
    {SDLK_m,
     [](SDL_Keycode, EffectFlags&) {
         settings.muted = !settings.muted;
         toast(settings.muted ? "Mute on" : "Mute off");
     }},
    {SDLK_1, choose_slot}, {SDLK_2, choose_slot}, {SDLK_3, choose_slot},
    {SDLK_4, choose_slot}, {SDLK_5, choose_slot}, {SDLK_6, choose_slot},
    {SDLK_7, choose_slot}, {SDLK_8, choose_slot}, {SDLK_9, choose_slot},
};

const Hotkey* hotkey_for(SDL_Keycode key)
{
    for (const Hotkey& h : HOTKEYS)
        if (h.key == key)
            return &h;
    return nullptr;
}

// Keys the keyboard set-up page leaves alone: the hotkeys, and every function
// key, which belong to the player's own commands.
bool reserved_key(SDL_Keycode key) { return hotkey_for(key) || (key >= SDLK_F1 && key <= SDLK_F12); }

// A latch that outlives the key press: sample_held_input passes it on, and merge_input treats it
// like a held fast-forward key.
void toggle_fast_forward()
{
    input.fast_forward_on = !input.fast_forward_on;
    if (input.fast_forward_on)
        tell_main_setting(&Settings::fast_forward);
    else
        toast("Fast forward off");
}

// The menu key a controller button stands for while the menu is open, or 0.
SDL_Keycode menu_key_for_button(int b)
{
    // The order settles conflicts: the player's Jump button comes before the fixed meanings. With
    // Jump bound to B, B chooses instead of going back; with Pick up bound to A, A goes back.
    if (b == settings.pad_jump) return SDLK_RETURN;
    if (b == SDL_CONTROLLER_BUTTON_B) return SDLK_ESCAPE;
    if (b == settings.pad_pickup) return SDLK_ESCAPE;
    if (b == SDL_CONTROLLER_BUTTON_A) return SDLK_RETURN;
    if (b == SDL_CONTROLLER_BUTTON_GUIDE) return SDLK_ESCAPE;
    switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return SDLK_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return SDLK_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return SDLK_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return SDLK_RIGHT;
    default: return 0;
    }
}

// With the menu closed, a press matters here just for opening it, since game buttons are read by
// sample_held_input. With it open, a page waiting for a button gets first refusal, then the menu
// button closes from the main page, and what remains is translated to a menu key.
void controller_button(int b, EffectFlags& effects)
{
    if (!menu_is_open()) {
        if (b == SDL_CONTROLLER_BUTTON_GUIDE || b == settings.pad_menu)
            menu_open();
        return;
    }
    // This must come first, or the button being bound would also move or close the menu.
    if (menu_take_button(b)) {
        save_settings();
        return;
    }
    if (b == settings.pad_menu && menu_on_main_page()) {
        menu_key(SDLK_ESCAPE, effects);
        return;
    }
    if (SDL_Keycode key = menu_key_for_button(b))
        menu_key(key, effects);
}

void finger(const SDL_TouchFingerEvent& event, EffectFlags& effects)
{
    // Holds just the bits that this event newly pressed, so a resting finger does not repeat a
    // menu key, while sliding to another direction sends that direction once.
    uint16_t pressed = touch_event(event.type, event.fingerId, event.x, event.y, window_touch_layout());
    if (!menu_is_open()) {
        if (pressed & TOUCH_MENU)
            menu_open();
        return;
    }
    // One event can match several rows: a finger landing on the pad's upper right sends Up, then
    // Right. A and Start share a row, so together they send a single Return.
    static const struct { uint16_t bits; SDL_Keycode key; } menu_keys[] = {
        {TOUCH_UP, SDLK_UP},
        {TOUCH_DOWN, SDLK_DOWN},
        {TOUCH_LEFT, SDLK_LEFT},
        {TOUCH_RIGHT, SDLK_RIGHT},
        {TOUCH_A | TOUCH_START, SDLK_RETURN},
        {TOUCH_B, SDLK_ESCAPE},
        {TOUCH_MENU, SDLK_ESCAPE},
    };
    for (const auto& m : menu_keys)
        if (pressed & m.bits)
            menu_key(m.key, effects);
}

// The key the keyboard set-up page waits for; Escape ends the wait instead.
void take_key(const SDL_Keysym& key, EffectFlags& effects)
{
    if (key.sym == SDLK_ESCAPE) {
        menu_key(SDLK_ESCAPE, effects);
    } else if (reserved_key(key.sym)) {
        // The wait goes on after a refused key, because menu_take_key is not called for it.
        char text[64];
        snprintf(text, sizeof text, "%s is a hotkey", key_name(key.scancode));
        toast(text);
    } else if (menu_take_key(key.scancode)) {
        save_settings();
    }
}

// In the open menu a key bound to a direction or to Jump moves and chooses as
// the arrows and Return do, unless it has a meaning of its own there.
SDL_Keycode menu_key_for(const SDL_Keysym& key)
{
    // These keep their menu meaning whatever they are bound to: with X bound to Jump, X still
    // arrives as X, not as Return.
    switch (key.sym) {
    case SDLK_BACKSPACE: case SDLK_RETURN: case SDLK_ESCAPE: case SDLK_SPACE: case SDLK_x: case SDLK_DELETE:
    case SDLK_UP: case SDLK_DOWN: case SDLK_LEFT: case SDLK_RIGHT: return key.sym;
    default: break;
    }
    switch (action_for_key(settings, key.scancode)) {
    case KEY_UP: return SDLK_UP;
    case KEY_DOWN: return SDLK_DOWN;
    case KEY_LEFT: return SDLK_LEFT;
    case KEY_RIGHT: return SDLK_RIGHT;
    case KEY_JUMP: return SDLK_RETURN;
    default: return key.sym;
    }
}

// The order of the tests matters. Fullscreen comes first, so it works in the menu and cannot be
// taken as a binding. A waiting set-up page comes before ordinary menu keys. Repeats reach the
// open menu, so holding an arrow keeps moving, but are dropped in play. The bound fast-forward
// toggle is tried before the hotkeys.
void key_down(const SDL_KeyboardEvent& event, EffectFlags& effects)
{
    SDL_Keycode key = event.keysym.sym;
    bool alt = event.keysym.mod & KMOD_ALT;
    if (!event.repeat && (key == SDLK_F11 || (key == SDLK_RETURN && alt))) {
        step_main_setting(&Settings::fullscreen, +1, effects);
    } else if (menu_waits_for_key()) {
        if (!event.repeat)
            take_key(event.keysym, effects);
    } else if (menu_is_open()) {
        menu_key(menu_key_for(event.keysym), effects);
    } else if (event.repeat) {
        return;
    } else if (action_for_key(settings, event.keysym.scancode) == KEY_FAST_TOGGLE) {
        toggle_fast_forward();
    } else if (const Hotkey* h = hotkey_for(key)) {
        h->act(key, effects);
    }
}

} // namespace

// Takes degrees from -180 to 180, with positive angles pointing down because screen y grows
// downwards. Each direction covers 135 degrees and overlaps its neighbours by 45, which yields
// eight equal sectors: 0 gives Right, 30 gives Right and Down, and -45 gives Right and Up.
uint16_t dpad_sector(float a)
{
    uint16_t bits = 0;
    if (a > -67.5f && a < 67.5f) bits |= TOUCH_RIGHT;
    // Left straddles the jump from 180 to -180, so its range needs an "or" where the others use
    // "and".
    if (a > 112.5f || a < -112.5f) bits |= TOUCH_LEFT;
    if (a > 22.5f && a < 157.5f) bits |= TOUCH_DOWN;
    if (a > -157.5f && a < -22.5f) bits |= TOUCH_UP;
    return bits;
}

// Returns the bits under a point given in pixels. capture remembers which group of controls the
// finger first touched, so a thumb sliding off the d-pad cannot press A and one sliding off A
// cannot steer. A finger that has touched nothing yet keeps its capture and may still slide onto
// any control.
uint16_t touch_hit_test(float x, float y, const TouchLayout& layout, int& capture)
{
    const float R = layout.pad_radius;
    const bool on_pad = inside(x, y, layout.pad_x, layout.pad_y, DPAD_ZONE * R);
    if (on_pad && capture != CAPTURE_AB && capture != CAPTURE_OTHER) {
        capture = CAPTURE_DPAD;
        const float dx = x - layout.pad_x, dy = y - layout.pad_y, dead = DPAD_DEAD_CENTRE * R;
        // The centre presses nothing, since tiny movements there would swing the angle wildly, but
        // the finger already belongs to the pad.
        if (dx * dx + dy * dy < dead * dead)
            return 0;
        return dpad_sector(atan2f(dy, dx) * (180.0f / 3.14159265f));
    }
    if (!on_pad && capture == CAPTURE_DPAD)
        return 0;

    const TouchButton& a = layout.buttons[TOUCH_A_INDEX];
    const TouchButton& b = layout.buttons[TOUCH_B_INDEX];
    // A wins where the hit circles overlap. Between the two buttons lies a third circle that
    // presses both, with half the area of A's radius circle: a radius of 60 gives about 42.
    uint16_t ab = inside(x, y, a.cx, a.cy, a.hit_radius)   ? TOUCH_A
                  : inside(x, y, b.cx, b.cy, b.hit_radius) ? TOUCH_B
                  : inside(x, y, (a.cx + b.cx) * 0.5f, (a.cy + b.cy) * 0.5f, a.radius * sqrtf(0.5f))
                      ? TOUCH_A | TOUCH_B
                      : 0;
    if (ab) {
        capture = CAPTURE_AB;
        return ab;
    }
    // The finger slid off A and B. It stays captured, so sliding back presses them again.
    if (capture == CAPTURE_AB)
        return 0;

    // Starting after B relies on A and B coming before the other buttons in the layout.
    for (int i = TOUCH_B_INDEX + 1; i < TOUCH_BUTTON_COUNT; ++i) {
        const TouchButton& o = layout.buttons[i];
        if (inside(x, y, o.cx, o.cy, o.hit_radius)) {
            capture = CAPTURE_OTHER;
            return o.bit;
        }
    }
    return 0;
}

// Follows one finger through its slot and returns the bits that became pressed. x and y are
// fractions of the layout's size, turned into pixels for the hit test. The full held state stays
// in input.touch_buttons for sample_held_input.
uint16_t touch_event(uint32_t type, SDL_FingerID finger, float x, float y, const TouchLayout& layout)
{
    const float w = float(layout.width), h = float(layout.height);
    input.touch_visible = true;

    int slot = -1;
    for (int i = 0; i < TOUCH_SLOTS; ++i)
        if (input.slots[i].active && input.slots[i].finger == finger)
            slot = i;

    if (type == SDL_FINGERDOWN) {
        // A finger that already holds a slot reuses it; otherwise the first free one is taken.
        // With all slots in use the new finger is ignored, and so are its later moves and its
        // lift.
        for (int i = 0; slot < 0 && i < TOUCH_SLOTS; ++i)
            if (!input.slots[i].active)
                slot = i;
        if (slot < 0)
            return 0;
        TouchSlot& s = input.slots[slot];
        s.active = true;
        s.finger = finger;
        s.capture = CAPTURE_NONE;
        s.buttons = touch_hit_test(x * w, y * h, layout, s.capture);
    } else if (slot < 0) {
        return 0;
    } else if (type == SDL_FINGERMOTION) {
        TouchSlot& s = input.slots[slot];
        // A finger that landed on one of the other buttons keeps it pressed wherever it slides,
        // until it lifts. A and B and the d-pad are tested afresh on each move.
        if (s.capture != CAPTURE_OTHER)
            s.buttons = touch_hit_test(x * w, y * h, layout, s.capture);
    } else if (type == SDL_FINGERUP) {
        input.slots[slot].active = false;
        input.slots[slot].buttons = 0;
    }

    uint16_t before = input.touch_buttons;
    // Rebuilt from all active slots, so a button under two fingers stays pressed when one of them
    // lifts.
    input.touch_buttons = 0;
    for (const TouchSlot& s : input.slots)
        if (s.active)
            input.touch_buttons |= s.buttons;
    // If A was held and is now joined by Up, this returns Up alone.
    return input.touch_buttons & ~before;
}

bool mouse_as_finger(const SDL_Event& event, bool touch_switch, int window_w, int window_h,
                     SDL_TouchFingerEvent& finger)
{
    // The sizes are divisors below, so an empty window is turned away here.
    if (!touch_switch || window_w <= 0 || window_h <= 0)
        return false;
    uint32_t type = 0;
    int x = 0, y = 0;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL can also report touches as mouse events under this id. Taking those too would count
        // the same finger twice.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            return false;
        type = event.type == SDL_MOUSEBUTTONDOWN ? SDL_FINGERDOWN : SDL_FINGERUP;
        x = event.button.x;
        y = event.button.y;
        break;
    case SDL_MOUSEMOTION:
        // Moving the mouse counts as a finger only while the left button is down, as a finger must
        // touch to move.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !(event.motion.state & SDL_BUTTON_LMASK))
            return false;
        type = SDL_FINGERMOTION;
        x = event.motion.x;
        y = event.motion.y;
        break;
    default: return false;
    }
    finger = SDL_TouchFingerEvent{};
    finger.type = type;
    finger.fingerId = MOUSE_FINGER;
    // SDL fingers use fractions of the window: x = 400 in a window 1600 wide becomes 0.25.
    finger.x = float(x) / float(window_w);
    finger.y = float(y) / float(window_h);
    return true;
}

// A finger still on the glass is forgotten too: its later moves find no slot and do nothing until
// it is lifted and pressed again.
void clear_touch()
{
    for (TouchSlot& s : input.slots)
        s = TouchSlot{};
    input.touch_buttons = 0;
}

// Works from its arguments alone, so one sample and one set of bindings give the same result each
// time. Any source can press a button; conflicts are settled after all of them are combined.
HeldInput merge_input(const HeldSample& s, const Settings& cfg)
{
    auto key = [&](int action) { return action_held(cfg, action, s.keys); };
    // The range check keeps a button number outside SDL's range, such as -1, from reading past the
    // array; it simply counts as not pressed.
    auto pad = [&](int b) {
        return s.controller_open && b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX && s.pad_buttons[b];
    };
    auto axis = [&](SDL_GameControllerAxis a) { return s.controller_open ? int(s.pad_axes[a]) : 0; };
    auto touch = [&](uint16_t bit) { return (s.touch & bit) != 0; };

    // SDL's y axis is negative towards up. Without a controller both values are 0, well inside the
    // thresholds.
    const int stick_x = axis(SDL_CONTROLLER_AXIS_LEFTX), stick_y = axis(SDL_CONTROLLER_AXIS_LEFTY);
    bool up = key(KEY_UP) || stick_y < -STICK_THRESHOLD || pad(SDL_CONTROLLER_BUTTON_DPAD_UP) ||
              touch(TOUCH_UP);
    bool down = key(KEY_DOWN) || stick_y > STICK_THRESHOLD || pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN) ||
                touch(TOUCH_DOWN);
    bool left = key(KEY_LEFT) || stick_x < -STICK_THRESHOLD || pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT) ||
                touch(TOUCH_LEFT);
    bool right = key(KEY_RIGHT) || stick_x > STICK_THRESHOLD || pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ||
                 touch(TOUCH_RIGHT);

    bool a = key(KEY_JUMP) || pad(cfg.pad_jump) || touch(TOUCH_A);
    bool b = key(KEY_PICKUP) || pad(cfg.pad_pickup) || touch(TOUCH_B);
    // Alt+Return is the fullscreen toggle and must not also press Start.
    bool start = (key(KEY_START) && !(s.mods & KMOD_ALT)) || pad(cfg.pad_start) || touch(TOUCH_START);
    bool select = key(KEY_SELECT) || pad(cfg.pad_select) || touch(TOUCH_SELECT);

    HeldInput held;
    // Opposite directions cancel whatever device they come from: Left on the keyboard with Right
    // on the stick presses neither, so the console is not given both at once.
    held.buttons = uint8_t((a ? BUTTON_A : 0) | (b ? BUTTON_B : 0) | (select ? BUTTON_SELECT : 0) |
                           (start ? BUTTON_START : 0) | (up && !down ? BUTTON_UP : 0) |
                           (down && !up ? BUTTON_DOWN : 0) | (left && !right ? BUTTON_LEFT : 0) |
                           (right && !left ? BUTTON_RIGHT : 0));
    held.rewind = key(KEY_REWIND) || pad(cfg.pad_rewind) || touch(TOUCH_REWIND);
    // Rewind wins over fast forward, even when the latter is latched on. Once rewind is let go,
    // the latch takes effect again.
    held.fast_forward = !held.rewind && (s.fast_forward_on || key(KEY_FAST) || touch(TOUCH_FAST_FORWARD) ||
                                         axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > TRIGGER_THRESHOLD);
    return held;
}

HeldSample sample_held_input()
{
    HeldSample s;
    // SDL owns this array and keeps it up to date, so the sample holds a pointer to live state,
    // not a copy. The controller values below are copied.
    s.keys = SDL_GetKeyboardState(nullptr);
    s.mods = uint16_t(SDL_GetModState());
    s.touch = input.touch_buttons;
    s.fast_forward_on = input.fast_forward_on;
    s.controller_open = input.controller != nullptr;
    if (s.controller_open) {
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            s.pad_buttons[b] = SDL_GameControllerGetButton(input.controller, SDL_GameControllerButton(b)) != 0;
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
            s.pad_axes[a] = SDL_GameControllerGetAxis(input.controller, SDL_GameControllerAxis(a));
    }
    return s;
}

// Replaces the first pad's buttons in the console with the present state. Rewind and fast forward
// are not console buttons, so they go back to the caller.
HeldInput merge_held_input(Console& console)
{
    HeldInput held = merge_input(sample_held_input(), settings);
    console.pad1_buttons = held.buttons;
    return held;
}

// Gives a key just when the stick's direction changes, with remembered carrying the last one
// between calls. Pushing y to -25000 gives Up once, holding it gives 0, and returning to the
// centre resets it so that the next push counts. Vertical wins over horizontal on a diagonal.
SDL_Keycode menu_stick_step(int16_t x, int16_t y, int& remembered)
{
    static const SDL_Keycode keys[5] = {0, SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
    int direction = y < -MENU_STICK_THRESHOLD  ? 1
                    : y > MENU_STICK_THRESHOLD ? 2
                    : x < -MENU_STICK_THRESHOLD ? 3
                    : x > MENU_STICK_THRESHOLD ? 4
                                               : 0;
    if (direction == remembered)
        return 0;
    remembered = direction;
    return keys[direction];
}

// Reads the stick directly instead of waiting for events, so it has to be called regularly. It
// does not ask whether the menu is open; that is left to the caller.
void menu_stick_navigation(EffectFlags& effects)
{
    if (!input.controller)
        return;
    int16_t x = SDL_GameControllerGetAxis(input.controller, SDL_CONTROLLER_AXIS_LEFTX);
    int16_t y = SDL_GameControllerGetAxis(input.controller, SDL_CONTROLLER_AXIS_LEFTY);
    if (SDL_Keycode key = menu_stick_step(x, y, input.menu_stick))
        menu_key(key, effects);
}

// Joysticks SDL does not know as game controllers are passed over. The search ends at the first
// game controller, whether or not it opens.
void open_first_controller()
{
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i))
            continue;
        if (open_controller(i))
            toast("Controller ready - RS click for menu");
        return;
    }
}

// Cases that return are finished with the event. Those that break fall through to the pause at the
// end, which is kept for leaving the foreground.
void handle_event(const SDL_Event& event, EffectFlags& effects)
{
    switch (event.type) {
    case SDL_QUIT: effects.quit_requested = true; return;
    case SDL_APP_WILLENTERBACKGROUND: break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            effects.focus = FocusChange::gained;
        if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST)
            return;
        effects.focus = FocusChange::lost;
        // Losing focus is reported in either case, but pauses through the menu here just when the
        // touch controls are showing.
        if (!input.touch_visible)
            return;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: finger(event.tfinger, effects); return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
        int w = 0, h = 0;
        // Mouse positions are in window coordinates, so they are scaled by the window's size, not
        // by the renderer's output size.
        SDL_GetWindowSize(window, &w, &h);
        SDL_TouchFingerEvent as_finger;
        if (mouse_as_finger(event, env_switches.touch, w, h, as_finger))
            finger(as_finger, effects);
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        // Using a controller hides the touch controls unless the switch keeps them on. The next
        // finger event shows them again.
        input.touch_visible = env_switches.touch;
        controller_button(event.cbutton.button, effects);
        return;
    case SDL_KEYDOWN:
        // The back key of Android toggles the menu: Escape when it is open, opening it otherwise.
        if (event.key.keysym.sym == SDLK_AC_BACK) {
            if (menu_is_open())
                menu_key(SDLK_ESCAPE, effects);
            else
                menu_open();
        } else {
            key_down(event.key, effects);
        }
        return;
    case SDL_DROPFILE:
    case SDL_DROPTEXT: take_drop(event.drop); return;
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device, which is a device index, as open_controller expects. A controller
        // already in use is not replaced by a new one.
        if (!input.controller && open_controller(event.cdevice.which))
            toast("Controller connected");
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        // The removed device may be another one, so the open controller is asked whether it is
        // still attached. Clearing the pointer afterwards stops the sampling and the menu stick
        // from using a closed controller.
        if (input.controller && !SDL_GameControllerGetAttached(input.controller)) {
            SDL_GameControllerClose(input.controller);
            input.controller = nullptr;
            input.controller_name[0] = 0;
            toast("Controller disconnected");
        }
        return;
    default: return;
    }
    // The program is leaving the foreground: pause, forget the fingers, and
    // keep the settings in case it never comes back.
    if (!menu_is_open())
        menu_open();
    // The lifts may never arrive once the program is in the background, and a slot left active
    // would keep its button pressed on return.
    clear_touch();
    save_settings();
}
