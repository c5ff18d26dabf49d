// A long play of the demo cartridge as the main loop runs it: random buttons,
// rewinds, and quick saves and loads on random slots, every frame composed
// into the final picture. Built with the sanitizers, so any fault on the way
// stops it. It reports the process's maximum resident memory as it goes and
// fails when that still grows once the rewind ring is full: from then on
// nothing should allocate.
//
// pimbly_soak [frames [seed]]: 100,000 frames and seed 1 by default.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "audio/apu.h"
#include "core/process_state.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "frontend/ui/toast.h"
#include "fuzz/fuzz_support.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "present/final_picture.h"
#include "render/wide_frame.h"
#include "scene/compose.h"

namespace {

// Growth allowed after the ring is full: the allocator's own bookkeeping and
// the sanitizers' shadow pages may still settle a little.
constexpr long GROWTH_ALLOWED_KB = 8 * 1024;

long max_resident_kb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    const long frames = argc > 1 ? std::atol(argv[1]) : 100000;
    std::mt19937 rng(argc > 2 ? unsigned(std::atol(argv[2])) : 1u);
    start_demo_game(60);
    set_folder(settings.base_path, scratch_folder().c_str());

    uint8_t buttons = 0;
    int rewinding = 0;
    long saves = 0, loads = 0, rewinds = 0;
    long full_at = -1, kb_when_full = 0;
    for (long frame = 1; frame <= frames; ++frame) {
        // A new hand on the pad every third of a second.
        if (frame % 20 == 0)
            buttons = uint8_t(rng());
        uint32_t roll = rng() % 1000;
        // About one rewind every thousand frames, so the ring still fills.
        if (!rewinding && roll == 0) {
            rewinding = 1 + int(rng() % 240);
            ++rewinds;
        } else if (roll == 1 || roll == 2) {
            settings.slot = 1 + int(rng() % 9);
            if (roll == 1) {
                save_current_slot();
                ++saves;
                if (std::strncmp(current_toast(), "Saved", 5) != 0) {
                    std::fprintf(stderr, "frame %ld: %s\n", frame, current_toast());
                    return 1;
                }
            } else {
                load_current_slot();
                ++loads;
            }
        }

        console->pad1_buttons = buttons;
        if (rewinding) {
            rewind_step();
            --rewinding;
        } else {
            run_game_frame(machine, Cheats{});
            note_frame();
        }
        machine.audio.apu.sample_count = 0;
        render_wide_frame(picture_choices(settings));
        int width = 0, height = 0;
        build_final_picture(wide_frame.pixels, wide_frame.width, settings.filter, settings.scanlines,
                            shown_in_chosen_window(settings), &width, &height);

        if (full_at < 0 && rewind_count() == REWIND_ENTRIES) {
            full_at = frame;
            kb_when_full = max_resident_kb();
        }
        if (frame % 10000 == 0)
            std::printf("frame %6ld: max resident %ld KiB, %d snapshots, %ld rewinds, %ld saves, %ld loads\n", frame,
                        max_resident_kb(), rewind_count(), rewinds, saves, loads);
        std::fflush(stdout);
    }

    long kb_at_end = max_resident_kb();
    std::printf("max resident %ld KiB when the ring filled at frame %ld, %ld KiB after %ld frames\n", kb_when_full,
                full_at, kb_at_end, frames);
    if (full_at < 0) {
        std::printf("FAILED: the rewind ring never filled\n");
        return 1;
    }
    if (kb_at_end - kb_when_full > GROWTH_ALLOWED_KB) {
        std::printf("FAILED: memory grew by %ld KiB after the ring was full\n", kb_at_end - kb_when_full);
        return 1;
    }
    std::printf("flat\n");
    return 0;
}
