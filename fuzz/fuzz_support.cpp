/*
 * Gives fuzz targets a scratch folder, whole-file writes and a running demo game. start_demo_game
 * fills the shared rom_image, console, settings and machine; keep_game and put_back_game copy
 * through the last two of these globals they need, so they come after it. Failed setup aborts.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "audio/apu.h"
#include "core/process_state.h"
#include "frontend/shell/rom_file.h"
#include "frontend/state/settings.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "game/rom_patches.h"

const std::string& scratch_folder()
{
    // Made on first use and removed with everything in it when the process ends.
    static const struct Folder {
        std::string path;
        Folder()
        {
            path = access("/dev/shm", W_OK) == 0 ? "/dev/shm/pimbly-fuzz-XXXXXX" : "/tmp/pimbly-fuzz-XXXXXX";
            // mkdtemp overwrites the six X's in place, so path then holds the real name.
            if (!mkdtemp(path.data()))
                std::abort();
            path += "/";
        }
        ~Folder()
        {
            // The error_code overload keeps a failed removal from throwing out of the destructor.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

void write_whole_file(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // An empty input passes too: fwrite returns 0, which equals size.
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
        std::abort();
}

void start_demo_game(int frames)
{
    if (read_rom_file(PMB_DEMO_ROM, rom_image) != RomCheck::ok || check_rom(rom_image) != RomCheck::ok) {
        std::fprintf(stderr, "the demo cartridge %s is missing\n", PMB_DEMO_ROM);
        std::abort();
    }
    rom_image.mark = FUZZ_DEMO_MARK;
    rom_image.data[7] &= ~0x0C;
    console = create();
    if (!console || !load(console, rom_image.data, rom_image.length))
        std::abort();
    // The spawn patch below takes this width, so it is set first.
    settings.picture_width = picture_width_for(settings.aspect);
    apply_spawn_patch(rom_image.prg, rom_image.prg_size, settings.picture_width);
    install_console(machine, console);
    apply_audio_settings(settings);
    for (int i = 0; i < frames; ++i) {
        run_game_frame(machine, Cheats{});
        // Drops the frame's samples, since this loop never plays them.
        machine.audio.apu.sample_count = 0;
    }
}

void keep_game(GameCopy& copy)
{
    copy_out(console, &copy.record);
    copy.audio = machine.audio.apu;
}

// Restores the console and APU only; changes to rom_image or settings stay.
void put_back_game(const GameCopy& copy)
{
    copy_in(console, &copy.record);
    machine.audio.apu = copy.audio;
}
