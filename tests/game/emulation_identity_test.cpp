// The emulation's outputs for fixed runs, pinned by checksums taken from the
// core before any change to how it computes them: the picture the PPU made,
// the palette entries behind it, every audio sample, and the save-state file
// written at the end. Any change to the core that is meant to make it faster
// must leave all of them as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/apu.h"
#include "core/console.h"
#include "core/ppu.h"
#include "core/process_state.h"
#include "frontend/shell/rom_file.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "game/memory_map.h"
#include "tests/support/fnv1a.h"
#include "tests/support/run_program.h"

namespace {

struct ScriptLine {
    int frames;
    uint8_t buttons;
    bool no_flicker = false;
    bool entries_drawn = true; // the PPU has drawn the whole palette-entry frame
};

// The two pictures are folded in after every frame, so a difference in any
// frame shows, not only in the last. The palette-entry frame is folded in
// only from a frame by which the run has drawn the whole picture: the
// checksums were taken when that frame was shared by the whole process and
// held what earlier runs left wherever the PPU had not drawn yet.
struct Digest {
    uint64_t cartridge;
    uint64_t index_frames;
    uint64_t entry_frames;
    uint64_t samples;
    uint64_t state_file;
    size_t sample_count;
};

// Runs the script on a freshly loaded cartridge as the program's own Console
// and audio unit, then saves slot 1 into a temporary folder.
class IdentityRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_settings_ = settings;
        saved_console_ = console;
        saved_rom_ = rom_image;
    }

    void TearDown() override
    {
        destroy(console);
        install_console(machine, nullptr);
        std::free(rom_image.data);
        console = saved_console_;
        rom_image = saved_rom_;
        settings = saved_settings_;
    }

    Digest play(const char* rom_path, const std::vector<ScriptLine>& script, int music, bool stereo)
    {
        Digest d{};
        rom_image = RomImage{};
        EXPECT_EQ(read_rom_file(rom_path, rom_image), RomCheck::ok) << rom_path;
        d.cartridge = fnv1a(rom_image.data, rom_image.length);
        console = create();
        EXPECT_TRUE(load(console, rom_image.data, rom_image.length));
        settings = Settings{};
        settings.music = music;
        settings.stereo = stereo;
        install_console(machine, console);
        apply_audio_settings(settings);

        std::vector<int16_t> samples;
        d.index_frames = d.entry_frames = fnv1a(nullptr, 0);
        for (const ScriptLine& line : script) {
            console->pad1_buttons = line.buttons;
            ppu_set_no_flicker(console, line.no_flicker);
            for (int i = 0; i < line.frames; ++i) {
                run_game_frame(machine, Cheats{});
                d.index_frames = fnv1a(console->index_frame, sizeof console->index_frame, d.index_frames);
                if (line.entries_drawn)
                    d.entry_frames = fnv1a(ppu_palette_entry_frame(console), FRAME_WIDTH * FRAME_HEIGHT, d.entry_frames);
                ApuState& apu = machine.audio.apu;
                samples.insert(samples.end(), apu.sample_buffer, apu.sample_buffer + apu.sample_count);
                apu.sample_count = 0;
            }
        }
        d.samples = fnv1a(samples.data(), samples.size() * sizeof samples[0]);
        d.sample_count = samples.size();

        std::filesystem::path dir = make_temp_dir("identity");
        snprintf(settings.base_path, sizeof settings.base_path, "%s/", dir.string().c_str());
        EXPECT_TRUE(save_slot(1));
        std::string file = read_text(dir / "saves" / "slot1.state");
        EXPECT_EQ(file.size(), STATE_FILE_SIZE);
        if (file.size() == STATE_FILE_SIZE) {
            // The audio record's two process addresses differ from run to run.
            for (size_t field : {offsetof(ApuState, sample_buffer), offsetof(ApuState, dmc_reader)})
                for (size_t k = 0; k < 8; ++k)
                    file[STATE_APU_AT + field + k] = 0;
        }
        // The machine's part of the file; the cartridge mark behind it says which ROM ran, not how.
        d.state_file = fnv1a(file.data(), std::min(file.size(), STATE_MARK_AT));
        return d;
    }

    // A changed cartridge changes every output: its checksums are then taken
    // anew, from a core that is known to be unchanged.
    static void expect_digest(const Digest& got, const Digest& want)
    {
        ASSERT_EQ(got.cartridge, want.cartridge) << std::hex << "the cartridge itself changed: 0x" << got.cartridge;
        EXPECT_EQ(got.index_frames, want.index_frames) << std::hex << "index frames 0x" << got.index_frames;
        EXPECT_EQ(got.entry_frames, want.entry_frames) << std::hex << "palette-entry frames 0x" << got.entry_frames;
        EXPECT_EQ(got.sample_count, want.sample_count) << "sample values";
        EXPECT_EQ(got.samples, want.samples) << std::hex << "samples 0x" << got.samples;
        EXPECT_EQ(got.state_file, want.state_file) << std::hex << "save-state file 0x" << got.state_file;
    }

private:
    Settings saved_settings_;
    Console* saved_console_ = nullptr;
    RomImage saved_rom_;
};

#ifdef PMB_DEMO_ROM
// Title, world map, into the scrolling level, then walking, jumping and
// turning with music and effects at different volumes.
TEST_F(IdentityRun, DemoCartridge)
{
    const std::vector<ScriptLine> script = {
        {60, 0, false, false}, {4, BUTTON_START}, {30, 0}, {4, BUTTON_A}, {40, 0}, {150, BUTTON_RIGHT},
        {10, BUTTON_RIGHT | BUTTON_A}, {40, BUTTON_RIGHT}, {30, BUTTON_LEFT}, {20, BUTTON_LEFT | BUTTON_A}, {40, 0},
    };
    Digest d = play(PMB_DEMO_ROM, script, 70, true);
    EXPECT_EQ(console->ram[RAM_LEVEL], 2) << "the run ends in the scrolling level";
    expect_digest(d, {0xe389bb75b9f1a378, 0x82a76b12a5ef3998, 0x0ccb2a1214e01d8d, 0xef877835b88b7414, 0xd73cc6d08e4168e5, 683546});
}
#endif

#ifdef PMB_BUSY_ROM
// Long enough for the sound to run, fall silent and start again in the
// other sequencer mode; mono; the second half with flicker removed.
TEST_F(IdentityRun, BusyCartridge)
{
    Digest d = play(PMB_BUSY_ROM, {{10, 0, false, false}, {140, 0, false}, {150, 0, true}}, 100, false);
    EXPECT_EQ(console->ram[0x12], 4) << "every MMC3 split of the last frame ran";
    expect_digest(d, {0xbae94ac49939e4de, 0x71e065bc7d2c866b, 0x6ad7cd98a4f90b28, 0xc7b05e6f5272d399, 0x0e58e054e4ffe2ba, 479082});
}
#endif

} // namespace
