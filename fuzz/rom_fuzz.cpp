// ROM files are outside input: any file is either refused by the checks or
// loaded, patched and played for a few frames, with the picture composed as
// the window would show it.
#include <cstdlib>
#include <string>

#include "audio/apu.h"
#include "core/process_state.h"
#include "frontend/shell/rom_file.h"
#include "frontend/state/settings.h"
#include "fuzz/fuzz_support.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "game/rom_patches.h"
#include "scene/compose.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int FRAMES = 3;
    // Read from a file as start-up reads one: the image gets a block of its
    // own, so that reads past its end are caught.
    static const std::string path = scratch_folder() + "game.nes";
    write_whole_file(path, data, size);
    RomImage image;
    const RomCheck read = read_rom_file(path.c_str(), image);
    if (read == RomCheck::ok ? image.length > size : image.data != nullptr)
        std::abort();
    if (read == RomCheck::ok && check_rom(image) == RomCheck::ok) {
        image.data[7] &= ~0x0C;
        Console* c = create();
        if (c && load(c, image.data, image.length)) {
            console = c;
            rom_image = image;
            settings.picture_width = picture_width_for(ASPECT_16_9);
            apply_warp_patch(image.prg, image.prg_size, size % 93);
            apply_spawn_patch(image.prg, image.prg_size, settings.picture_width);
            install_console(machine, c);
            for (int i = 0; i < FRAMES; ++i) {
                run_game_frame(machine, Cheats{});
                machine.audio.apu.sample_count = 0;
            }
            render_wide_frame(picture_choices(settings));
            install_console(machine, nullptr);
            rom_image = RomImage{};
        }
        destroy(c);
    }
    std::free(image.data);
    return 0;
}
