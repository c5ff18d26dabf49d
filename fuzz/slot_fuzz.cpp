// Save-state files are outside input: whatever a slot file holds, loading it
// into the running demo cartridge either refuses it with the game unchanged
// or gives a game that plays on and draws safely.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "audio/apu.h"
#include "core/process_state.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "fuzz/fuzz_support.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "scene/compose.h"

namespace {

constexpr int SLOT = 1;

// The demo in play, a second after power-on, taken once; every input starts
// from it.
const GameCopy& start()
{
    static GameCopy* kept = [] {
        start_demo_game(60);
        set_folder(settings.base_path, scratch_folder().c_str());
        std::filesystem::create_directory(scratch_folder() + "saves");
        auto* s = new GameCopy;
        keep_game(*s);
        return s;
    }();
    return *kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int FRAMES = 3;
    const GameCopy& s = start();
    put_back_game(s);
    char path[sizeof settings.base_path + 32];
    slot_path(SLOT, path, sizeof path);
    write_whole_file(path, data, size);
    if (load_slot(SLOT) == SlotLoad::loaded) {
        for (int i = 0; i < FRAMES; ++i) {
            run_game_frame(machine, Cheats{});
            machine.audio.apu.sample_count = 0;
        }
        render_wide_frame(picture_choices(settings));
    } else {
        // A refused file leaves the game as it was.
        static Console now;
        copy_out(console, &now);
        if (std::memcmp(&now, &s.record, sizeof now) != 0)
            std::abort();
    }
    return 0;
}
