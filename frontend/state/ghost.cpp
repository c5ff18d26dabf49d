#include "frontend/state/ghost.h"

#include <string>
#include <utility>

#include "core/console.h"
#include "core/ppu.h"
#include "core/process_state.h"
#include "frontend/state/movie.h"
#include "frontend/state/personal_bests.h"
#include "frontend/state/settings.h"
#include "game/env_switches.h"
#include "game/frame_runner.h"
#include "game/memory_map.h"
#include "game/quibs_cheat.h"
#include "render/ghost_hero.h"

Ghost ghost;

namespace {

void stop(Ghost& g) { g.running = false; }

// The image its Console points into is still the running one: the same
// block, and the same cartridge in it.
// "Ghost" on, or a movie named for it by PMB_GHOST, whatever the setting.
bool ghost_wanted() { return settings.ghost || env_switches.ghost; }

bool on_running_cartridge(const Ghost& g)
{
    return g.rom.data == rom_image.data && g.rom.length == rom_image.length && g.rom.mark == rom_image.mark;
}

// The movie's events due before its next frame; false at a reset, which
// leaves the level the ghost was racing in.
bool play_events(Ghost& g)
{
    while (g.next_event < g.movie.events.size() && g.movie.events[g.next_event].frame <= g.played) {
        const MovieEvent& e = g.movie.events[g.next_event++];
        switch (e.kind) {
        case MovieEventKind::rules: g.rules = e.rules; break;
        case MovieEventKind::quibs: give_99_quibs(g.machine.console); break;
        case MovieEventKind::reset: return false;
        }
    }
    return true;
}

} // namespace

bool start_ghost(Ghost& g, Movie&& movie)
{
    stop(g);
    if (movie.state.size() != MOVIE_STATE_SIZE || movie.cartridge != rom_image.mark || movie.buttons.empty())
        return false;
    if (!on_running_cartridge(g))
        forget_ghost(g);
    if (!g.machine.console) {
        Console* c = create();
        if (!c || !load(c, rom_image.data, rom_image.length)) {
            destroy(c);
            return false;
        }
        install_console(g.machine, c);
        g.machine.audio.heard = false;
        g.rom = rom_image;
    }
    g.movie = std::move(movie);
    g.rules = g.movie.rules;
    g.next_event = 0;
    g.played = 0;
    put_movie_state(g.machine, g.movie.state);
    g.running = true;
    return true;
}

void step_ghost(Ghost& g)
{
    if (!g.running)
        return;
    if (!on_running_cartridge(g)) {
        forget_ghost(g);
        return;
    }
    Console* c = g.machine.console;
    if (!play_events(g)) {
        stop(g);
        return;
    }
    // The patches in the ROM image are the rules' only part that both
    // machines read; the ghost's are in place only while its frame runs.
    const GameRules own = current_rules();
    const bool rom_differs = own.warp != g.rules.warp || own.picture_width != g.rules.picture_width;
    if (rom_differs)
        apply_rom_rules(g.rules);
    ppu_set_no_flicker(c, g.rules.no_flicker);
    c->pad1_buttons = g.movie.buttons[g.played];
    run_game_frame(g.machine, Cheats{g.rules.infinite_lives, g.rules.infinite_health});
    if (rom_differs)
        apply_rom_rules(own);
    if (++g.played == g.movie.buttons.size())
        stop(g);
}

void forget_ghost(Ghost& g)
{
    stop(g);
    Console* c = g.machine.console;
    install_console(g.machine, nullptr);
    destroy(c);
    g.rom = RomImage{};
    g.movie = Movie{};
}

void ghost_before_frame(const LevelTimer& timer)
{
    if (!timer.running || timer.frames != 0)
        return;
    stop(ghost);
    if (!ghost_wanted())
        return;
    const std::string path = env_switches.ghost ? *env_switches.ghost : best_movie_path(rom_image.mark, timer.level);
    Movie movie;
    std::string error;
    if (read_movie(path.c_str(), movie, error))
        start_ghost(ghost, std::move(movie));
}

void ghost_after_frame(const LevelTimer& timer)
{
    if (!ghost.running)
        return;
    if (!ghost_wanted() || !timer.running || timer.frames != ghost.played + 1) {
        stop(ghost);
        return;
    }
    step_ghost(ghost);
}

void draw_ghost()
{
    if (ghost.running && !on_running_cartridge(ghost))
        forget_ghost(ghost);
    if (ghost.running && ghost_wanted())
        draw_ghost_hero(ghost.machine.console);
}
