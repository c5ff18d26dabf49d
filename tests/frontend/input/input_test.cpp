/*
 * Exercises the input code inside the test process, from raw keys, pad, stick and fingers to the
 * buttons of controller one, the changed settings and the requests to the main loop. Held input is
 * sampled and merged once a frame, while presses arrive as events that change settings or raise
 * effect flags. Much of this works on the globals input, settings and menu_state and on the
 * current toast. The fixtures reset only some of these, so tests that open the menu or change
 * env_switches put them back themselves. Touch positions are worked out from the size of the
 * output, so the tests repeat the layout's proportions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/console.h"
#include "frontend/input/input.h"
#include "frontend/state/settings.h"
#include "frontend/ui/toast.h"
#include "game/env_switches.h"
#include "tests/support/run_program.h"

namespace {

// sample.keys points at the fixture's own array, so a test presses a key by setting keys[code] and
// then calls merged(). SDL's real keyboard takes no part in that.
struct InputFixture : ::testing::Test {
    uint8_t keys[SDL_NUM_SCANCODES] = {};
    HeldSample sample;

    // Table tests also call this before each row, so it clears the key array by hand and does not
    // count on the initialiser above. The new sample has lost its pointer to the keys, so that is
    // set last.
    void SetUp() override
    {
        input = InputState{};
        settings = Settings{};
        std::memset(keys, 0, sizeof keys);
        sample = HeldSample{};
        sample.keys = keys;
    }
    // The globals outlive the test, and bindings or touches left in them would reach whichever
    // test runs next.
    void TearDown() override
    {
        input = InputState{};
        settings = Settings{};
    }

    // Reads the settings at the time of the call, so a binding changed in the middle of a test
    // counts from the next call.
    HeldInput merged() { return merge_input(sample, settings); }
};

// Builds a key-down event for code that goes by the key's symbol and modifiers. SDL_Event is a
// union, so it is zeroed whole before the key fields are filled in.
SDL_Event key_event(SDL_Keycode key, uint16_t mods = 0, bool repeat = false)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mods;
    return e;
}

// A key press with its scancode: without SDL's video the keymap is empty and
// SDL_GetScancodeFromKey knows no key.
SDL_Event key_at(SDL_Keycode key, SDL_Scancode code, bool repeat = false)
{
    SDL_Event e = key_event(key, 0, repeat);
    e.key.keysym.scancode = code;
    return e;
}

// ---- per-frame merge -------------------------------------------------------

TEST_F(InputFixture, EachSourcePressesItsButtonAndOppositesCancel)
{
    struct Case {
        const char* name;
        std::vector<SDL_Scancode> keys;
        std::vector<int> pad;
        int16_t stick_x, stick_y;
        uint16_t touch;
        uint8_t expected;
    };
    // Rows that name no binding use the default settings. 0x0F is A, B, Select and Start together,
    // and 0x2F adds Down. Opposites cancel even when they come from different sources, such as a
    // key and the stick, so the cancelling must follow the merging of all sources. Positive stick
    // y is down.
    const Case cases[] = {
        {"nothing", {}, {}, 0, 0, 0, 0},
        {"X and Space are A", {SDL_SCANCODE_SPACE}, {}, 0, 0, 0, BUTTON_A},
        {"Ctrl is B", {SDL_SCANCODE_LCTRL}, {}, 0, 0, 0, BUTTON_B},
        {"Backspace is Select", {SDL_SCANCODE_BACKSPACE}, {}, 0, 0, 0, BUTTON_SELECT},
        {"RShift is Select", {SDL_SCANCODE_RSHIFT}, {}, 0, 0, 0, BUTTON_SELECT},
        {"Return is Start", {SDL_SCANCODE_RETURN}, {}, 0, 0, 0, BUTTON_START},
        {"all buttons", {SDL_SCANCODE_X, SDL_SCANCODE_Z, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RETURN}, {}, 0, 0, 0, 0x0F},
        {"Left and Right cancel", {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, {}, 0, 0, 0, 0},
        {"Up key with stick down cancels", {SDL_SCANCODE_UP}, {}, 0, 20000, 0, 0},
        {"touch Left with d-pad Right cancels", {}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, 0, 0, TOUCH_LEFT, 0},
        {"Up with Left stays diagonal", {SDL_SCANCODE_UP}, {}, -30000, 0, 0, BUTTON_UP | BUTTON_LEFT},
        {"pad map: jump, pickup, start, select", {}, {0, 2, 6, 4}, 0, 0, 0, 0x0F},
        {"pad B button is no game button", {}, {SDL_CONTROLLER_BUTTON_B}, 0, 0, 0, 0},
        {"d-pad buttons", {}, {11, 13}, 0, 0, 0, BUTTON_UP | BUTTON_LEFT},
        {"touch buttons", {}, {}, 0, 0, TOUCH_A | TOUCH_B | TOUCH_START | TOUCH_SELECT | TOUCH_DOWN, 0x2F},
    };
    for (const Case& c : cases) {
        // Clears what the row before pressed; without it the buttons would pile up from row to
        // row.
        SetUp();
        for (SDL_Scancode k : c.keys)
            keys[k] = 1;
        // Open in every row, also those with keys or touch alone: a controller at rest must add
        // nothing.
        sample.controller_open = true;
        for (int b : c.pad)
            sample.pad_buttons[b] = true;
        sample.pad_axes[SDL_CONTROLLER_AXIS_LEFTX] = c.stick_x;
        sample.pad_axes[SDL_CONTROLLER_AXIS_LEFTY] = c.stick_y;
        sample.touch = c.touch;
        EXPECT_EQ(merged().buttons, c.expected) << c.name;
    }
}

TEST_F(InputFixture, StickThresholds)
{
    struct Case {
        int16_t value;
        uint8_t on_x, on_y;
    };
    // The stick must go beyond 12000, not just reach it. -32768 has no positive counterpart in 16
    // bits, so that row would catch a magnitude worked out in that type.
    const Case cases[] = {
        {-12001, BUTTON_LEFT, BUTTON_UP}, {-12000, 0, 0}, {12000, 0, 0}, {12001, BUTTON_RIGHT, BUTTON_DOWN},
        {-32768, BUTTON_LEFT, BUTTON_UP}, {32767, BUTTON_RIGHT, BUTTON_DOWN},
    };
    sample.controller_open = true;
    for (const Case& c : cases) {
        sample.pad_axes[SDL_CONTROLLER_AXIS_LEFTX] = c.value;
        // The other axis is centred each time, so that a single direction is expected.
        sample.pad_axes[SDL_CONTROLLER_AXIS_LEFTY] = 0;
        EXPECT_EQ(merged().buttons, c.on_x) << "x " << c.value;
        sample.pad_axes[SDL_CONTROLLER_AXIS_LEFTX] = 0;
        sample.pad_axes[SDL_CONTROLLER_AXIS_LEFTY] = c.value;
        EXPECT_EQ(merged().buttons, c.on_y) << "y " << c.value;
    }
}

TEST_F(InputFixture, ControllerTermsCountOnlyWithAControllerOpen)
{
    // With a controller open, these same values would press A, hold rewind through button 9 and
    // hold fast forward through the trigger, which counts above 20000.
    sample.controller_open = false;
    sample.pad_buttons[0] = true;
    sample.pad_buttons[9] = true;
    sample.pad_axes[SDL_CONTROLLER_AXIS_LEFTX] = 30000;
    sample.pad_axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 30000;
    HeldInput held = merged();
    EXPECT_EQ(held.buttons, 0);
    EXPECT_FALSE(held.rewind);
    EXPECT_FALSE(held.fast_forward);
}

TEST_F(InputFixture, UnmappedButtonNumbersNeverReadAsPressed)
{
    sample.controller_open = true;
    // With every real button down, a mapped number that reached the array at all would read as
    // pressed.
    for (bool& b : sample.pad_buttons)
        b = true;
    settings.pad_jump = -1;
    settings.pad_pickup = 99;
    settings.pad_start = 1000000;
    // SDL_CONTROLLER_BUTTON_MAX is one past the last button, the nearest number that is out of
    // range.
    settings.pad_select = SDL_CONTROLLER_BUTTON_MAX;
    // The d-pad buttons are down as well, so only the four buttons with a mapping are looked at.
    EXPECT_EQ(merged().buttons & 0x0F, 0);
}

TEST_F(InputFixture, AltReturnDoesNotPressStart)
{
    // Alt with Return switches fullscreen, so the same press must not also reach the game as
    // Start. Other modifiers, such as Shift, leave Start working.
    keys[SDL_SCANCODE_RETURN] = 1;
    sample.mods = KMOD_LALT;
    EXPECT_EQ(merged().buttons, 0);
    sample.mods = KMOD_RALT;
    EXPECT_EQ(merged().buttons, 0);
    sample.mods = KMOD_LSHIFT;
    EXPECT_EQ(merged().buttons, BUTTON_START);
}

TEST_F(InputFixture, RewindWinsOverFastForward)
{
    struct Case {
        const char* name;
        SDL_Scancode key;
        int pad;
        int16_t trigger;
        uint16_t touch;
        bool rewind, fast_forward;
    };
    // -1 means no pad button, and SDL_SCANCODE_UNKNOWN means no key. Button 9 is the default for
    // rewind. In the last two rows both are held, and fast forward must be reported as off, so a
    // caller need not settle the conflict itself.
    const Case cases[] = {
        {"R", SDL_SCANCODE_R, -1, 0, 0, true, false},
        {"Tab", SDL_SCANCODE_TAB, -1, 0, 0, false, true},
        {"pad_rewind", SDL_SCANCODE_UNKNOWN, 9, 0, 0, true, false},
        {"touch rewind", SDL_SCANCODE_UNKNOWN, -1, 0, TOUCH_REWIND, true, false},
        {"touch fast forward", SDL_SCANCODE_UNKNOWN, -1, 0, TOUCH_FAST_FORWARD, false, true},
        {"trigger at 20000", SDL_SCANCODE_UNKNOWN, -1, 20000, 0, false, false},
        {"trigger at 20001", SDL_SCANCODE_UNKNOWN, -1, 20001, 0, false, true},
        {"Tab while rewinding", SDL_SCANCODE_TAB, 9, 0, 0, true, false},
        {"trigger while R", SDL_SCANCODE_R, -1, 32767, 0, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        // SDL_SCANCODE_UNKNOWN is index 0, so a row without a key writes 0 there and presses
        // nothing.
        keys[c.key] = c.key != SDL_SCANCODE_UNKNOWN;
        sample.controller_open = true;
        if (c.pad >= 0)
            sample.pad_buttons[c.pad] = true;
        sample.pad_axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = c.trigger;
        sample.touch = c.touch;
        HeldInput held = merged();
        EXPECT_EQ(held.rewind, c.rewind) << c.name;
        EXPECT_EQ(held.fast_forward, c.fast_forward) << c.name;
    }
}

// Keys bound on the keyboard set-up page press their buttons and holds; the
// defaults are the keys above, and a key bound nowhere presses nothing.
TEST_F(InputFixture, BoundKeysPressTheirActions)
{
    // An action can have two keys. Changing key_jump takes X away but leaves Space, the second key
    // for jump; setting key_up2 adds W beside the Up arrow.
    settings.key_jump = SDL_SCANCODE_K;
    settings.key_up2 = SDL_SCANCODE_W;
    settings.key_rewind = SDL_SCANCODE_Q;
    settings.key_fast2 = SDL_SCANCODE_E;
    // 0 is SDL_SCANCODE_UNKNOWN and unbinds the action. The last row sets keys[0] on purpose:
    // Start, bound to 0, must not take that entry for its key.
    settings.key_start = 0;
    struct Case {
        SDL_Scancode key;
        uint8_t buttons;
        bool rewind, fast_forward;
    };
    const Case cases[] = {
        {SDL_SCANCODE_K, BUTTON_A, false, false},     {SDL_SCANCODE_X, 0, false, false},
        {SDL_SCANCODE_SPACE, BUTTON_A, false, false}, {SDL_SCANCODE_W, BUTTON_UP, false, false},
        {SDL_SCANCODE_UP, BUTTON_UP, false, false},   {SDL_SCANCODE_Q, 0, true, false},
        {SDL_SCANCODE_R, 0, false, false},            {SDL_SCANCODE_E, 0, false, true},
        {SDL_SCANCODE_RETURN, 0, false, false},       {SDL_SCANCODE_UNKNOWN, 0, false, false},
    };
    for (const Case& c : cases) {
        // Only the keys are cleared here, since SetUp would also put the default bindings back.
        std::memset(keys, 0, sizeof keys);
        keys[c.key] = 1;
        const HeldInput held = merged();
        EXPECT_EQ(held.buttons, c.buttons) << SDL_GetScancodeName(c.key);
        EXPECT_EQ(held.rewind, c.rewind) << SDL_GetScancodeName(c.key);
        EXPECT_EQ(held.fast_forward, c.fast_forward) << SDL_GetScancodeName(c.key);
    }
    // Fast forward switched on by its key is fast forward held, and rewind still wins.
    std::memset(keys, 0, sizeof keys);
    // The switch counts as if the key were held, so it goes through the same rule and gives way to
    // rewind.
    sample.fast_forward_on = true;
    EXPECT_TRUE(merged().fast_forward);
    keys[SDL_SCANCODE_Q] = 1;
    EXPECT_FALSE(merged().fast_forward);
}

// ---- menu stick ----------------------------------------------------------------

TEST(MenuStick, MovesOnceperDeflectionAndVerticalWins)
{
    struct Step {
        int16_t x, y;
        SDL_Keycode key;
    };
    // The order matters, because each step starts from the direction the one before left behind.
    // After Down is held, 30000,100 is a new direction and moves at once. In -20001,20000 the
    // vertical is only at the threshold, so the horizontal decides. -20000 counts as centred,
    // which lets the last step move again.
    const Step steps[] = {
        {0, -20000, 0},           // at the threshold: nothing
        {0, -20001, SDLK_UP},     // beyond it: one move
        {0, -32768, 0},           // held: no repeat
        {0, 0, 0},                // back to centre
        {0, -20001, SDLK_UP},     // moves again
        {30000, 30000, SDLK_DOWN}, // diagonal: vertical wins
        {30000, 100, SDLK_RIGHT}, // changing direction moves without centring
        {-20001, 20000, SDLK_LEFT},
        {-20000, 0, 0},
        {20001, 0, SDLK_RIGHT},
    };
    // The caller keeps the direction last reported and passes it to each call; 0 means the stick
    // is centred.
    int remembered = 0;
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(menu_stick_step(steps[i].x, steps[i].y, remembered), steps[i].key) << "step " << i;
}

// ---- touch ---------------------------------------------------------------------

// D-pad centre and radius for a w x h output.
struct Pad {
    float x, y, r;
};
// Repeats the proportions of the d-pad, all taken from the shorter side, so a change of the layout
// must be made here too. For 1600x720 the side is 720, the radius 136.8 and the centre 187.2,540.
Pad pad_for(int w, int h)
{
    float m = float(std::min(w, h));
    float r = 0.19f * m;
    return {0.07f * m + r, float(h) - 0.06f * m - r, r};
}

TEST(TouchHitTest, FingersOnA1600x720Output)
{
    struct Case {
        float fx, fy;
        uint16_t expected;
    };
    // The results are plain numbers so that the bit values themselves are pinned, not just their
    // names. The first finger is at 269.28,457.92, which is 82.08 right of the d-pad's centre and
    // as far above it, so Up and Right together make 9. The second is at 1495.6,514.8, the centre
    // of A.
    const Case cases[] = {{0.1683f, 0.636f, 9}, {0.93475f, 0.715f, 16}, {0.964f, 0.08f, 256}};
    for (const Case& c : cases) {
        // Starting from CAPTURE_NONE makes each row a finger that has touched nothing yet.
        int capture = CAPTURE_NONE;
        EXPECT_EQ(touch_hit_test(c.fx * 1600, c.fy * 720, 1600, 720, capture), c.expected) << c.fx << "," << c.fy;
    }
}

TEST(TouchHitTest, DpadCentreAndDirections)
{
    const int w = 1280, h = 720;
    Pad pad = pad_for(w, h);
    struct Case {
        const char* name;
        float degrees, distance;  // distance in d-pad radii
        uint16_t expected;
    };
    // Angles run clockwise from the right, because y grows downwards: 90 is down and -90 is up. At
    // 0.21 of the radius the finger is still in the dead zone, while at 1.4, well outside the
    // circle, it still steers.
    const Case cases[] = {
        {"dead centre", 0, 0, 0},
        {"inside the dead zone", 30, 0.21f, 0},
        {"right", 0, 0.8f, TOUCH_RIGHT},
        {"45 degrees below right", 45, 0.8f, TOUCH_DOWN | TOUCH_RIGHT},
        {"just short of 67.5", 67.4f, 0.8f, TOUCH_DOWN | TOUCH_RIGHT},
        {"just past 67.5", 67.6f, 0.8f, TOUCH_DOWN},
        {"straight up", -90, 0.8f, TOUCH_UP},
        {"up-left", -135, 1.4f, TOUCH_UP | TOUCH_LEFT},
        {"left", 180, 1.0f, TOUCH_LEFT},
    };
    for (const Case& c : cases) {
        float rad = c.degrees * 3.14159265f / 180.0f;
        int capture = CAPTURE_NONE;
        uint16_t got = touch_hit_test(pad.x + std::cos(rad) * c.distance * pad.r,
                                      pad.y + std::sin(rad) * c.distance * pad.r, w, h, capture);
        EXPECT_EQ(got, c.expected) << c.name;
        // Holds for the dead zone too: a finger that rests in the middle presses nothing but
        // already belongs to the d-pad.
        EXPECT_EQ(capture, CAPTURE_DPAD) << c.name;
    }
}

TEST(TouchHitTest, SectorEdgesAreExclusive)
{
    struct Case {
        float degrees;
        uint16_t expected;
    };
    // The edges lie at 22.5 degrees and every 45 from there, and an angle exactly on one belongs
    // to the straight direction, not the diagonal. These angles are exact as floats and go
    // straight to dpad_sector, since a position made with sine and cosine could round to either
    // side of an edge.
    const Case cases[] = {
        {67.5f, TOUCH_DOWN},   {22.5f, TOUCH_RIGHT}, {-67.5f, TOUCH_UP}, {-22.5f, TOUCH_RIGHT},
        {112.5f, TOUCH_DOWN},  {157.5f, TOUCH_LEFT}, {-112.5f, TOUCH_UP}, {-157.5f, TOUCH_LEFT},
        {45.0f, TOUCH_DOWN | TOUCH_RIGHT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dpad_sector(c.degrees), c.expected) << c.degrees;
}

TEST(TouchHitTest, AAndBNearTheirMidpointPressBoth)
{
    const int w = 1600, h = 720;
    // Here the radius is 61.2, A is centred at 1495.6,514.8 and B at 1330,586.8. The centres are
    // about 180.6 apart, so the midpoint is about 90.3 from each, outside both radii. The two
    // buttons must therefore reach further than their radius for both to be pressed there.
    const float m = 720, r = 0.085f * m;
    const float ax = w - 0.06f * m - r, ay = h - 0.2f * m - r;
    const float bx = ax - 0.23f * m, by = ay + 0.1f * m;
    int capture = CAPTURE_NONE;
    EXPECT_EQ(touch_hit_test((ax + bx) / 2, (ay + by) / 2, w, h, capture), TOUCH_A | TOUCH_B);
    EXPECT_EQ(capture, CAPTURE_AB);
    // Released first, so that B is tried with a new finger and not one already captured.
    capture = CAPTURE_NONE;
    EXPECT_EQ(touch_hit_test(bx, by, w, h, capture), TOUCH_B);
    // An A/B finger that slides off presses nothing else, not even Start.
    capture = CAPTURE_AB;
    EXPECT_EQ(touch_hit_test(0.5f * w + 0.1f * m, h - 0.07f * m, w, h, capture), 0);
    EXPECT_EQ(capture, CAPTURE_AB);
}

TEST(TouchHitTest, CapturedFingersKeepTheirKindOfControl)
{
    const int w = 1600, h = 720;
    Pad pad = pad_for(w, h);
    // A button finger on the d-pad zone does not work the d-pad.
    int capture = CAPTURE_OTHER;
    EXPECT_EQ(touch_hit_test(pad.x + pad.r * 0.8f, pad.y, w, h, capture), 0);
    EXPECT_EQ(capture, CAPTURE_OTHER);
    // A d-pad finger that leaves the d-pad zone presses nothing, even on Select.
    capture = CAPTURE_DPAD;
    // The next check uses the same point and does press Select, so the 0 here comes from the
    // capture alone.
    EXPECT_EQ(touch_hit_test(0.5f * w - 0.1f * 720, h - 0.07f * 720, w, h, capture), 0);
    // A free finger reaching Select is captured by it.
    capture = CAPTURE_NONE;
    EXPECT_EQ(touch_hit_test(0.5f * w - 0.1f * 720, h - 0.07f * 720, w, h, capture), TOUCH_SELECT);
    EXPECT_EQ(capture, CAPTURE_OTHER);
    // Nothing under the finger leaves it free.
    capture = CAPTURE_NONE;
    EXPECT_EQ(touch_hit_test(800, 300, w, h, capture), 0);
    EXPECT_EQ(capture, CAPTURE_NONE);
}

// touch_event takes positions as fractions of the output, the way SDL reports fingers, so fx and
// fy turn pixels into fractions. Tracking lives in the global input, which must be empty before
// the first finger comes down.
struct TouchFixture : ::testing::Test {
    static constexpr int W = 1600, H = 720;
    void SetUp() override { input = InputState{}; }
    void TearDown() override { input = InputState{}; }
    static float fx(float px) { return px / W; }
    static float fy(float py) { return py / H; }
};

TEST_F(TouchFixture, StartThenSlidingOntoAKeepsStart)
{
    const float m = 720, r = 0.085f * m;
    const float start_x = 0.5f * W + 0.1f * m, start_y = H - 0.07f * m;
    const float a_x = W - 0.06f * m - r, a_y = H - 0.2f * m - r;
    // The return value holds only the buttons this event has newly pressed, while
    // input.touch_buttons holds what the fingers hold now.
    EXPECT_EQ(touch_event(SDL_FINGERDOWN, 7, fx(start_x), fy(start_y), W, H), TOUCH_START);
    EXPECT_TRUE(input.touch_visible);
    // Unlike a finger on the d-pad or on A and B, this one keeps the button it first pressed, so A
    // is not pressed and Start is not released.
    EXPECT_EQ(touch_event(SDL_FINGERMOTION, 7, fx(a_x), fy(a_y), W, H), 0);
    EXPECT_EQ(input.touch_buttons, TOUCH_START);
    // Lifting lets go of Start although the finger is over A by now: the release follows the
    // finger, not its position.
    EXPECT_EQ(touch_event(SDL_FINGERUP, 7, fx(a_x), fy(a_y), W, H), 0);
    EXPECT_EQ(input.touch_buttons, 0);
}

TEST_F(TouchFixture, FreeFingerIsCapturedByTheFirstControlItReaches)
{
    Pad pad = pad_for(W, H);
    // There is no control at this point, so the finger is tracked but stays free.
    EXPECT_EQ(touch_event(SDL_FINGERDOWN, 1, fx(800), fy(300), W, H), 0);
    EXPECT_EQ(touch_event(SDL_FINGERMOTION, 1, fx(pad.x + pad.r * 0.8f), fy(pad.y), W, H), TOUCH_RIGHT);
    // Rolling round the d-pad: only the new bit counts as newly pressed.
    EXPECT_EQ(touch_event(SDL_FINGERMOTION, 1, fx(pad.x + pad.r * 0.6f), fy(pad.y + pad.r * 0.6f), W, H),
              TOUCH_DOWN);
    // At 0.6 right and 0.6 down the finger is 45 degrees below right, so both directions are held.
    // Right was held before, which is why the last call returned Down alone.
    EXPECT_EQ(input.touch_buttons, TOUCH_DOWN | TOUCH_RIGHT);
}

TEST_F(TouchFixture, TenFingersAtMostAndUnknownFingersChangeNothing)
{
    const float start_x = 0.5f * W + 0.1f * 720, start_y = H - 0.07f * 720;
    // The points lie on no control: a finger takes up a slot even when it presses nothing.
    for (int i = 0; i < TOUCH_SLOTS; ++i)
        touch_event(SDL_FINGERDOWN, 100 + i, fx(800), fy(300), W, H);
    // The eleventh finger lands on Start but has no slot.
    EXPECT_EQ(touch_event(SDL_FINGERDOWN, 50, fx(start_x), fy(start_y), W, H), 0);
    EXPECT_EQ(touch_event(SDL_FINGERMOTION, 50, fx(start_x), fy(start_y), W, H), 0);
    EXPECT_EQ(input.touch_buttons, 0);
    // Once a slot frees, a new finger gets the lowest free one.
    touch_event(SDL_FINGERUP, 103, 0, 0, W, H);
    EXPECT_EQ(touch_event(SDL_FINGERDOWN, 50, fx(start_x), fy(start_y), W, H), TOUCH_START);
    // Finger 103 was the fourth to come down and so held slot 3. The other nine are still down,
    // which makes that the only free slot.
    EXPECT_EQ(input.slots[3].finger, 50);
    // Lifting a finger that has no slot must not release what another one holds.
    EXPECT_EQ(touch_event(SDL_FINGERUP, 999, 0, 0, W, H), 0);
    EXPECT_EQ(input.touch_buttons, TOUCH_START);
    // Forgets the fingers as well as their buttons, without waiting for them to be lifted.
    clear_touch();
    EXPECT_EQ(input.touch_buttons, 0);
    EXPECT_FALSE(input.slots[3].active);
}

// ---- events --------------------------------------------------------------------

TEST_F(InputFixture, HotkeysCycleTheirSettingsAndNameTheNewValueInAToast)
{
    // A pointer to member lets one table cover settings that differ only in which field they
    // change.
    struct Case {
        SDL_Keycode key;
        int32_t Settings::*field;
        int32_t before, after;
        const char* toast;
    };
    // For each setting one row starts at the last value, to show that the key wraps round to the
    // first: 21:9 goes to 4:3, Scale6x to off.
    const Case cases[] = {
        {SDLK_F1, &Settings::aspect, ASPECT_21_9, ASPECT_4_3, "Screen 4x3"},
        {SDLK_F1, &Settings::aspect, ASPECT_16_9, ASPECT_16_10, "Screen 16x10"},
        {SDLK_F2, &Settings::filter, FILTER_SCALE6X, FILTER_NONE, "Upscale Off"},
        {SDLK_F2, &Settings::filter, FILTER_NONE, FILTER_SCALE2X, "Upscale Scale2x"},
        {SDLK_F3, &Settings::scanlines, TV_CRT, TV_OFF, "TV effect off"},
        {SDLK_F3, &Settings::scanlines, TV_OFF, TV_SCANLINES, "TV effect Scanlines"},
        {SDLK_F4, &Settings::debug_overlay, 0, 1, "Debug overlay on"},
        {SDLK_F4, &Settings::debug_overlay, 1, 0, "Debug overlay off"},
    };
    for (const Case& c : cases) {
        EffectFlags effects;
        // Empties the toast, so that the text checked below can only come from this key.
        show_toast("", 0);
        settings.*c.field = c.before;
        handle_event(key_event(c.key), effects);
        EXPECT_EQ(settings.*c.field, c.after) << c.toast;
        EXPECT_STREQ(current_toast(), c.toast);
        // Of these four keys only F1 raises a flag; for the others the new value in the settings
        // is the whole effect.
        EXPECT_EQ(effects.aspect_changed, c.key == SDLK_F1) << c.toast;
        EXPECT_FALSE(effects.fullscreen_changed);
        EXPECT_FALSE(effects.quit_requested);
    }
}

// P, period and F8 are requests to the main loop: pause, one frame each
// press (never a key repeat), the input display; none of them with the menu open.
TEST_F(InputFixture, PausePeriodAndF8AskTheMainLoop)
{
    // One EffectFlags gathers the presses of several events, so what matters is how each field
    // adds up.
    EffectFlags effects;
    handle_event(key_event(SDLK_p), effects);
    handle_event(key_event(SDLK_PERIOD), effects);
    handle_event(key_event(SDLK_PERIOD), effects);
    handle_event(key_event(SDLK_PERIOD, 0, true), effects);
    handle_event(key_event(SDLK_F8), effects);
    EXPECT_TRUE(effects.pause_toggled);
    // Three periods were sent, but one was a key repeat. Presses are counted and not merely noted,
    // so two of them handled together still give two frames.
    EXPECT_EQ(effects.frame_advances, 2);
    EXPECT_TRUE(effects.input_display_toggled);
    // A second P before the flags are read takes the first request back, so two quick presses
    // leave the game as it was.
    handle_event(key_event(SDLK_p), effects);
    EXPECT_FALSE(effects.pause_toggled);

    EffectFlags in_menu;
    menu_open();
    for (SDL_Keycode key : {SDLK_p, SDLK_PERIOD, SDLK_F8})
        handle_event(key_event(key), in_menu);
    EXPECT_FALSE(in_menu.pause_toggled || in_menu.input_display_toggled || in_menu.frame_advances);
    // The fixture does not reset the menu, and with it left open the hotkeys of later tests would
    // do nothing.
    menu_state = MenuState{};
}

TEST_F(InputFixture, HotkeysSaveTheSettingsFileWhereTheyShould)
{
    std::filesystem::path dir = make_temp_dir("hotkey-settings");
    // The path carries its trailing slash, as do the other paths set in this way below.
    snprintf(settings.config_path, sizeof settings.config_path, "%s/", dir.string().c_str());
    const std::filesystem::path file = dir / "pimbly.cfg";
    struct Case {
        SDL_Keycode key;
        uint16_t mods;
        const char* line;  // expected in the file, or null when nothing is written
    };
    // The settings carry over from row to row: F11 turns fullscreen on and Alt with Return turns
    // it off again, hence 1 and then 0. F4 does change a setting, the debug overlay, but writes no
    // file.
    const Case cases[] = {
        {SDLK_F1, 0, "aspect=16:10"}, {SDLK_F2, 0, "filter=scale3x"}, {SDLK_F3, 0, "scanlines=1"},
        {SDLK_F11, 0, "fullscreen=1"}, {SDLK_RETURN, KMOD_LALT, "fullscreen=0"}, {SDLK_F4, 0, nullptr},
        {SDLK_F9, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Each row must write the file itself; one left by the row before would hide a key that
        // saves nothing.
        std::filesystem::remove(file);
        EffectFlags effects;
        handle_event(key_event(c.key, c.mods), effects);
        if (c.line)
            EXPECT_NE(read_text(file).find(c.line), std::string::npos) << c.line;
        else
            EXPECT_FALSE(std::filesystem::exists(file)) << c.key;
    }
}

TEST_F(InputFixture, KeyRepeatsNeverTriggerHotkeys)
{
    EffectFlags effects;
    const Settings before = settings;
    // Return is sent with Alt, because plain Return changes nothing even when it is no repeat.
    for (SDL_Keycode key : {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F11, SDLK_RETURN})
        handle_event(key_event(key, key == SDLK_RETURN ? KMOD_LALT : 0, true), effects);
    EXPECT_EQ(settings.aspect, before.aspect);
    EXPECT_EQ(settings.filter, before.filter);
    EXPECT_EQ(settings.scanlines, before.scanlines);
    EXPECT_EQ(settings.debug_overlay, before.debug_overlay);
    EXPECT_EQ(settings.fullscreen, before.fullscreen);
    EXPECT_FALSE(effects.aspect_changed);
    EXPECT_FALSE(effects.fullscreen_changed);
}

TEST_F(InputFixture, F11AndAltReturnToggleFullscreenPlainReturnDoesNot)
{
    struct Case {
        SDL_Keycode key;
        uint16_t mods;
        bool toggles;
    };
    const Case cases[] = {
        {SDLK_F11, 0, true},
        {SDLK_RETURN, KMOD_LALT, true},
        {SDLK_RETURN, KMOD_RALT, true},
        {SDLK_RETURN, 0, false},
        {SDLK_RETURN, KMOD_LCTRL, false},
        {SDLK_F6, 0, false},
    };
    for (const Case& c : cases) {
        EffectFlags effects;
        // Each row starts in a window, so 1 can only mean that this key switched it.
        settings.fullscreen = 0;
        handle_event(key_event(c.key, c.mods), effects);
        EXPECT_EQ(settings.fullscreen, c.toggles ? 1 : 0) << c.key << " " << c.mods;
        EXPECT_EQ(effects.fullscreen_changed, c.toggles) << c.key << " " << c.mods;
    }
    // Two presses bring the window back, which shows that F11 toggles and does not merely switch
    // fullscreen on.
    EffectFlags effects;
    handle_event(key_event(SDLK_F11), effects);
    handle_event(key_event(SDLK_F11), effects);
    EXPECT_EQ(settings.fullscreen, 0);
}

// The volume keys step the volume by ten as the menu's item does, with a
// toast, saved; a volume key is heard, so it ends a mute. M mutes and unmutes
// for this run only.
TEST_F(InputFixture, VolumeAndMuteKeysTellWhatTheyDid)
{
    const std::filesystem::path dir = make_temp_dir("volume-keys");
    snprintf(settings.config_path, sizeof settings.config_path, "%s/", dir.string().c_str());
    struct Case {
        SDL_Keycode key;
        int32_t volume, muted;
        int32_t volume_after, muted_after;
        const char* toast;
    };
    // The steps are cut off at 0 and 100, so 95 goes to 100, and the toast still appears when
    // nothing could change. In the two rows that start muted, a volume key both steps the volume
    // and ends the mute.
    const Case cases[] = {
        {SDLK_MINUS, 80, 0, 70, 0, "Volume 70"},     {SDLK_KP_MINUS, 0, 0, 0, 0, "Volume 0"},
        {SDLK_EQUALS, 95, 0, 100, 0, "Volume 100"},  {SDLK_PLUS, 100, 0, 100, 0, "Volume 100"},
        {SDLK_KP_PLUS, 50, 1, 60, 0, "Volume 60"},   {SDLK_MINUS, 50, 1, 40, 0, "Volume 40"},
        {SDLK_m, 80, 0, 80, 1, "Mute on"},           {SDLK_m, 80, 1, 80, 0, "Mute off"},
    };
    for (const Case& c : cases) {
        EffectFlags effects;
        settings.volume = c.volume;
        settings.muted = c.muted;
        show_toast("", 0);
        handle_event(key_event(c.key), effects);
        EXPECT_EQ(settings.volume, c.volume_after) << c.toast;
        EXPECT_EQ(settings.muted, c.muted_after) << c.toast;
        // Muting leaves the volume itself alone and only makes it count as 0, so that unmuting
        // brings the same value back.
        EXPECT_EQ(heard_volume(settings), c.muted_after ? 0 : c.volume_after) << c.toast;
        EXPECT_STREQ(current_toast(), c.toast);
    }
    // Read after the last row. 40 is what the last volume key left; the rows with M set the volume
    // to 80 after that, so an 80 here would mean that M had saved the settings.
    const std::string file = read_text(dir / "pimbly.cfg");
    EXPECT_NE(file.find("volume=40\n"), std::string::npos) << file;
    EXPECT_EQ(file.find("mute"), std::string::npos) << "muting is never saved";
    // A repeat or the open menu: nothing.
    EffectFlags effects;
    handle_event(key_event(SDLK_MINUS, 0, true), effects);
    menu_open();
    handle_event(key_event(SDLK_m), effects);
    menu_state = MenuState{};
    // Both values are the ones the last row of the table left.
    EXPECT_EQ(settings.volume, 80);
    EXPECT_EQ(settings.muted, 0);
}

// The number keys choose the slot F5 and F9 use, saved, and say whether it holds a state.
TEST_F(InputFixture, NumberKeysChooseTheSlot)
{
    const std::filesystem::path dir = make_temp_dir("slot-keys");
    snprintf(settings.config_path, sizeof settings.config_path, "%s/", dir.string().c_str());
    // The states are looked for under base_path and the settings file under config_path; here both
    // are the same folder.
    snprintf(settings.base_path, sizeof settings.base_path, "%s/", dir.string().c_str());
    std::filesystem::create_directories(dir / "saves");
    // A single byte is no whole state, yet the slot is called used: the toast does not depend on
    // the file being loadable.
    write_file(dir / "saves" / "slot7.state", {1});
    for (int n = 1; n <= 9; ++n) {
        EffectFlags effects;
        // The codes of the digit keys follow one another in SDL, so adding n gives the key for
        // that digit.
        handle_event(key_event(SDLK_0 + n), effects);
        EXPECT_EQ(settings.slot, n);
        EXPECT_EQ(std::string(current_toast()), "Slot " + std::to_string(n) + (n == 7 ? " used" : " empty"));
        EXPECT_NE(read_text(dir / "pimbly.cfg").find("slot=" + std::to_string(n) + "\n"), std::string::npos) << n;
    }
    EffectFlags effects;
    // 0 names no slot, so the choice stays at 9, where the loop left it.
    handle_event(key_event(SDLK_0), effects);
    EXPECT_EQ(settings.slot, 9);
}

// The fast-forward key switches fast forward on and off, naming the speed;
// it goes by the key's place on the keyboard, as every bound key does.
TEST_F(InputFixture, FastForwardKeySwitchesItOnAndOff)
{
    const std::filesystem::path dir = make_temp_dir("fast-key");
    snprintf(settings.config_path, sizeof settings.config_path, "%s/", dir.string().c_str());
    EffectFlags effects;
    handle_event(key_at(SDLK_f, SDL_SCANCODE_F), effects);
    EXPECT_TRUE(input.fast_forward_on);
    EXPECT_STREQ(current_toast(), "Fast forward x4");
    // The switch must also get into the frame's sample, as that is where merge_input looks for it.
    EXPECT_TRUE(sample_held_input().fast_forward_on);
    handle_event(key_at(SDLK_f, SDL_SCANCODE_F, true), effects);
    EXPECT_TRUE(input.fast_forward_on) << "a repeat changes nothing";
    handle_event(key_at(SDLK_f, SDL_SCANCODE_F), effects);
    EXPECT_FALSE(input.fast_forward_on);
    EXPECT_STREQ(current_toast(), "Fast forward off");

    settings.fast_forward = FAST_MAX;
    // The binding moves to G, so F must do nothing although its event is the same as before. The
    // toast then names the new speed.
    settings.key_fast_toggle = SDL_SCANCODE_G;
    handle_event(key_at(SDLK_f, SDL_SCANCODE_F), effects);
    EXPECT_FALSE(input.fast_forward_on);
    handle_event(key_at(SDLK_g, SDL_SCANCODE_G), effects);
    EXPECT_TRUE(input.fast_forward_on);
    EXPECT_STREQ(current_toast(), "Fast forward max");
}

TEST_F(InputFixture, QuitEventRequestsTheLoopToEnd)
{
    SDL_Event e;
    // The union is zeroed whole, so that no field the handler might look at holds rubbish.
    std::memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    EffectFlags effects;
    handle_event(e, effects);
    EXPECT_TRUE(effects.quit_requested);
}

TEST_F(InputFixture, ControllerButtonHidesTheTouchOverlayAndFingersShowIt)
{
    // With this switch off, a controller button hides the overlay. With it on, the same button
    // leaves the overlay showing.
    env_switches.touch = false;
    input.touch_visible = true;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    EffectFlags effects;
    handle_event(e, effects);
    EXPECT_FALSE(input.touch_visible);

    env_switches.touch = true;
    handle_event(e, effects);
    EXPECT_TRUE(input.touch_visible);
    // No fixture resets env_switches, so the value is put back here for the tests that follow.
    env_switches.touch = false;

    input.touch_visible = false;
    // This finger never came down and has no slot, but its movement alone is enough to show the
    // overlay.
    touch_event(SDL_FINGERMOTION, 1, 0.5f, 0.5f, 100, 100);
    EXPECT_TRUE(input.touch_visible);
}

TEST_F(InputFixture, MergeWritesControllerOneOfTheConsole)
{
    // The test owns this console and must destroy it. The pointer is checked at once, because
    // merge_held_input takes a reference to what it points at.
    Console* console = create();
    ASSERT_NE(console, nullptr);
    // Sets the held touch bits directly, without going through finger events. Two of them are
    // buttons of the game, the third is not.
    input.touch_buttons = TOUCH_A | TOUCH_RIGHT | TOUCH_FAST_FORWARD;
    // The keyboard state is SDL's own and starts all released.
    HeldInput held = merge_held_input(*console);
    // Only the buttons go to the console; fast forward comes back in the return value.
    EXPECT_EQ(console->pad1_buttons, BUTTON_A | BUTTON_RIGHT);
    EXPECT_TRUE(held.fast_forward);
    destroy(console);
}

} // namespace
