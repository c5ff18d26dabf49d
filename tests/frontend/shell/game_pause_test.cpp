// The game's own pause, as the window's events reach it: the player's P and
// the window losing and getting back the focus.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/input/input.h"
#include "frontend/shell/game_pause.h"
#include "frontend/ui/menu.h"
#include "game/env_switches.h"

namespace {

enum class Ev { p_key, focus_lost, focus_gained };

SDL_Event event_for(Ev e)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    if (e == Ev::p_key) {
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_p;
    } else {
        event.type = SDL_WINDOWEVENT;
        event.window.event = e == Ev::focus_lost ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
    }
    return event;
}

// Each pass's events through the event handler, then taken as the main loop
// takes them; whether the game stands still after each pass.
std::vector<bool> paused_after(const std::vector<std::vector<Ev>>& passes, bool pause_on_focus_loss)
{
    GamePause pause;
    std::vector<bool> out;
    for (const std::vector<Ev>& pass : passes) {
        EffectFlags effects;
        for (Ev e : pass)
            handle_event(event_for(e), effects);
        take_pause_requests(pause, effects, pause_on_focus_loss);
        out.push_back(game_paused(pause));
    }
    return out;
}

TEST(GamePause, FocusLossPausesAndFocusReturnResumes)
{
    using E = Ev;
    struct Case {
        const char* what;
        bool setting;
        std::vector<std::vector<Ev>> passes;
        std::vector<bool> paused;
    };
    const Case cases[] = {
        {"focus lost then back", true, {{E::focus_lost}, {}, {E::focus_gained}, {}}, {true, true, false, false}},
        {"setting off: the game goes on", false, {{E::focus_lost}, {E::focus_gained}}, {false, false}},
        {"the player's pause outlasts the focus", true,
         {{E::p_key}, {E::focus_lost}, {E::focus_gained}, {E::p_key}}, {true, true, true, false}},
        {"P while paused for the focus starts the game", true, {{E::focus_lost}, {E::p_key}, {E::focus_gained}},
         {true, false, false}},
        {"lost and back within one pass", true, {{E::focus_lost, E::focus_gained}}, {false}},
        {"back and lost within one pass", true, {{E::focus_gained, E::focus_lost}}, {true}},
        {"P twice in a row", true, {{E::p_key}, {E::p_key}}, {true, false}},
    };
    env_switches.touch = false;
    input = InputState{};
    menu_state = MenuState{};
    for (const Case& k : cases)
        EXPECT_EQ(paused_after(k.passes, k.setting), k.paused) << k.what;
    // Without the touch controls shown, losing the focus leaves the menu shut:
    // the game is only paused.
    EXPECT_FALSE(menu_is_open());
}

} // namespace
