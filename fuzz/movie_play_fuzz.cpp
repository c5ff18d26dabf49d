// Movies are outside input that plays in place of the player's hands: a
// movie file given to the demo cartridge, as --play or a drop gives it, is
// either refused with the game unchanged, or played frame by frame (its
// buttons, rules, quibs and resets, from power-on or from the state it holds)
// for at most a few seconds of play, after which the player's own rules are
// back in force.
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/apu.h"
#include "core/ppu.h"
#include "core/process_state.h"
#include "frontend/shell/console_start.h"
#include "frontend/state/movie.h"
#include "frontend/state/settings.h"
#include "fuzz/fuzz_support.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "game/quibs_cheat.h"
#include "game/rom_patches.h"
#include "scene/compose.h"

namespace {

// Long enough for the seeds to reach their end lines.
constexpr int MAX_FRAMES = 240;

// The demo in play, a second after power-on, taken once; every input starts
// from it.
const GameCopy& start()
{
    static GameCopy* kept = [] {
        start_demo_game(60);
        auto* s = new GameCopy;
        keep_game(*s);
        return s;
    }();
    return *kept;
}

struct OwnRules {
    Cheats cheats;
    int warp;
    bool no_flicker;

    bool operator==(const OwnRules& o) const
    {
        return cheats.infinite_lives == o.cheats.infinite_lives &&
               cheats.infinite_health == o.cheats.infinite_health && warp == o.warp && no_flicker == o.no_flicker;
    }
};

OwnRules own_rules()
{
    return {cheats, warp_patch_level(rom_image.prg, rom_image.prg_size), ppu_no_flicker(console)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    put_back_game(start());
    const OwnRules before = own_rules();
    const std::string path = scratch_folder() + "run.pmv";
    write_whole_file(path, data, size);
    std::string error;
    if (!play_movie(path.c_str(), error)) {
        static Console now;
        copy_out(console, &now);
        if (error.empty() || movie_mode() != MovieMode::off || std::memcmp(&now, &start().record, sizeof now) != 0)
            std::abort();
        return 0;
    }
    for (int i = 0; i < MAX_FRAMES && movie_mode() == MovieMode::playing; ++i) {
        movie_before_frame();
        run_game_frame(machine, cheats);
        movie_after_frame();
        machine.audio.apu.sample_count = 0;
    }
    const bool ended = movie_mode() == MovieMode::off;
    if (!ended)
        end_movie_before_load();
    if (movie_mode() != MovieMode::off || (ended && movie_result() == MovieResult::none) || !(own_rules() == before))
        std::abort();
    render_wide_frame(picture_choices(settings));
    return 0;
}
