// Run-ahead on the demo cartridge: the picture shown is that of the frames
// ahead, and everything the player keeps comes from the real frames alone,
// bit for bit, through rewind, save and load, a reset and the menu.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/apu.h"
#include "core/console.h"
#include "core/ppu.h"
#include "core/process_state.h"
#include "frontend/shell/console_start.h"
#include "frontend/shell/rom_file.h"
#include "frontend/state/run_ahead.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/toast.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "game/memory_map.h"
#include "tests/support/run_program.h"
#include "tests/support/saved_render_state.h"

namespace {

enum class Act { frames, rewind, save, load, reset, menu_save, menu_quibs };

struct Step {
    Act act;
    int count = 0;
    uint8_t buttons = 0;
};

// Everything of the running game the player keeps or the renderer reads
// after a displayed frame, as bytes.
std::vector<uint8_t> real_state()
{
    std::vector<uint8_t> out(CONSOLE_SIZE);
    copy_out(console, out.data());
    auto add = [&](const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + size);
    };
    add(&machine.audio.apu, sizeof machine.audio.apu);
    add(&machine.audio.write_counts, sizeof machine.audio.write_counts);
    add(&machine.knowledge.frame_counter, sizeof machine.knowledge.frame_counter);
    const SliderTracker& s = machine.knowledge.slider_tracker;
    const int tracker[] = {s.previous_source, s.slider_x, s.slide_start_x, s.slide_frame_count, s.slide_idle_count,
                           s.following};
    add(tracker, sizeof tracker);
    add(&machine.knowledge.sprite_ages, sizeof machine.knowledge.sprite_ages);
    add(ppu_palette_entry_frame(console), FRAME_WIDTH * FRAME_HEIGHT);
    return out;
}

struct Playthrough {
    std::vector<std::vector<uint8_t>> states;   // after each displayed frame or other step
    std::vector<std::vector<uint8_t>> pictures; // the PPU picture shown at each displayed frame
    std::vector<uint8_t> held;                  // the buttons held at each displayed frame
    std::vector<int16_t> samples;
    std::string slot_file;
};

class RunAhead : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override
    {
        saved_rom_ = rom_image;
        saved_tracker_ = machine.knowledge.slider_tracker;
        saved_ages_ = machine.knowledge.sprite_ages;
        console = nullptr;
        rom_image = RomImage{};
        ASSERT_EQ(read_rom_file(PMB_DEMO_ROM, rom_image), RomCheck::ok) << "the demo cartridge is built with the tests";
        settings = Settings{};
        dir = make_temp_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(set_folder(settings.base_path, (dir.string() + "/").c_str()));
    }

    void TearDown() override
    {
        end_run_ahead();
        empty_ring();
        menu_state = MenuState{};
        destroy(console);
        install_console(machine, nullptr);
        std::free(rom_image.data);
        rom_image = saved_rom_;
        machine.knowledge.slider_tracker = saved_tracker_;
        machine.knowledge.sprite_ages = saved_ages_;
    }

    // The steps from power-on as the main loop takes them, run-ahead `ahead`
    // before each picture.
    Playthrough play(int ahead, const std::vector<Step>& steps)
    {
        Playthrough run;
        EXPECT_TRUE(start_console());
        empty_ring();
        std::filesystem::remove_all(dir / "saves");
        machine.knowledge.frame_counter = 0;
        machine.knowledge.slider_tracker = SliderTracker{};
        machine.knowledge.sprite_ages = SpriteAges{};
        machine.audio.write_counts = ApuWriteCounts{};
        EffectFlags effects;
        for (const Step& step : steps) {
            switch (step.act) {
            case Act::frames:
                for (int i = 0; i < step.count; ++i) {
                    console->pad1_buttons = step.buttons;
                    run_game_frame(machine, cheats);
                    note_frame();
                    ApuState& apu = machine.audio.apu;
                    run.samples.insert(run.samples.end(), apu.sample_buffer, apu.sample_buffer + apu.sample_count);
                    apu.sample_count = 0;
                    run_ahead(ahead);
                    run.pictures.emplace_back(console->index_frame, console->index_frame + sizeof console->index_frame);
                    end_run_ahead();
                    run.held.push_back(step.buttons);
                    run.states.push_back(real_state());
                }
                continue;
            case Act::rewind:
                for (int i = 0; i < step.count; ++i)
                    rewind_step();
                break;
            case Act::save: EXPECT_TRUE(save_slot(1)); break;
            case Act::load: EXPECT_EQ(load_slot(1), SlotLoad::loaded); break;
            case Act::reset:
                empty_ring();
                EXPECT_TRUE(start_console());
                break;
            case Act::menu_save:
                menu_open();
                menu_state.main_cursor = 1; // Save state
                menu_key(SDLK_RETURN, effects);
                EXPECT_STREQ(current_toast(), "Saved to slot 1");
                break;
            case Act::menu_quibs:
                menu_open();
                menu_state.page = PAGE_CHEATS;
                menu_state.cheats_cursor = 2; // Give 99 quibs
                menu_key(SDLK_RETURN, effects);
                menu_state = MenuState{};
                break;
            }
            run.states.push_back(real_state());
        }
        run.slot_file = read_text(dir / "saves" / "slot1.state");
        return run;
    }

    // From power-on into the demo's scrolling level, walking and jumping.
    std::vector<Step> into_the_level() const
    {
        return {{Act::frames, 60}, {Act::frames, 4, BUTTON_START}, {Act::frames, 30},
                {Act::frames, 4, BUTTON_A}, {Act::frames, 40}, {Act::frames, 20, BUTTON_RIGHT},
                {Act::frames, 6, BUTTON_RIGHT | BUTTON_A}, {Act::frames, 25, BUTTON_RIGHT}};
    }

private:
    // The running console, the settings and the frame counter come back with it.
    SavedRenderState saved_;
    RomImage saved_rom_;
    SliderTracker saved_tracker_;
    SpriteAges saved_ages_;
};

TEST_F(RunAhead, ThePictureShownIsThatOfTheRealGameNFramesLater)
{
    const Playthrough plain = play(0, into_the_level());
    for (int ahead : {1, 2}) {
        SCOPED_TRACE("run-ahead " + std::to_string(ahead));
        const Playthrough run = play(ahead, into_the_level());
        ASSERT_EQ(run.pictures.size(), plain.pictures.size());
        int compared = 0, sooner = 0;
        for (size_t k = 0; k + ahead < run.pictures.size(); ++k) {
            bool same_input = true;
            for (int i = 1; i <= ahead; ++i)
                same_input = same_input && run.held[k + i] == run.held[k];
            if (!same_input)
                continue;
            ++compared;
            EXPECT_EQ(run.pictures[k], plain.pictures[k + ahead]) << "displayed frame " << k;
            sooner += run.pictures[k] != plain.pictures[k];
        }
        EXPECT_GT(compared, 150);
        // The level scrolls and Pimbly jumps: most pictures are ahead of the plain run's.
        EXPECT_GT(sooner, 50);
    }
}

// Rewind, save and load, a reset and the menu's Save state and 99 quibs,
// each with run-ahead on: after every step the game is the plain run's.
TEST_F(RunAhead, EverythingKeptComesFromTheRealFramesAlone)
{
    std::vector<Step> steps = into_the_level();
    const std::vector<Step> more = {
        {Act::rewind, 20},     {Act::frames, 10, BUTTON_RIGHT}, {Act::save},
        {Act::frames, 30, BUTTON_LEFT | BUTTON_A}, {Act::load},  {Act::frames, 12, BUTTON_RIGHT},
        {Act::menu_quibs},     {Act::frames, 3},                {Act::menu_save},
        {Act::frames, 8, BUTTON_A}, {Act::reset},               {Act::frames, 70},
        {Act::rewind, 5},      {Act::frames, 4, BUTTON_START},
    };
    steps.insert(steps.end(), more.begin(), more.end());
    const Playthrough plain = play(0, steps);
    ASSERT_FALSE(plain.slot_file.empty());
    for (int ahead : {1, 2}) {
        SCOPED_TRACE("run-ahead " + std::to_string(ahead));
        const Playthrough run = play(ahead, steps);
        ASSERT_EQ(run.states.size(), plain.states.size());
        for (size_t i = 0; i < run.states.size(); ++i)
            ASSERT_EQ(run.states[i], plain.states[i]) << "after step " << i;
        EXPECT_EQ(run.samples, plain.samples);
        EXPECT_EQ(run.slot_file, plain.slot_file);
    }
}

TEST_F(RunAhead, NoHiddenFramesForZeroAndNothingToPutBackWithoutThem)
{
    ASSERT_TRUE(start_console());
    console->pad1_buttons = 0;
    run_game_frame(machine, cheats);
    const uint32_t counted = machine.knowledge.frame_counter;
    const std::vector<uint8_t> before = real_state();
    run_ahead(0);
    EXPECT_EQ(real_state(), before);
    end_run_ahead();
    EXPECT_EQ(real_state(), before);

    // Hidden frames move the game on until they are undone.
    run_ahead(RUNAHEAD_MAX);
    EXPECT_EQ(machine.knowledge.frame_counter, counted + RUNAHEAD_MAX);
    end_run_ahead();
    EXPECT_EQ(real_state(), before);
    // A second undo has nothing left to put back.
    run_game_frame(machine, cheats);
    const std::vector<uint8_t> later = real_state();
    end_run_ahead();
    EXPECT_EQ(real_state(), later);
}

} // namespace
