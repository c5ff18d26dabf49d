// Instant retry and the level timer's assisted mark on the demo cartridge,
// run as the window runs it: the running machine, frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/process_state.h"
#include "frontend/shell/console_start.h"
#include "frontend/state/counted_frames.h"
#include "frontend/state/level_retry.h"
#include "frontend/state/movie.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "frontend/ui/toast.h"
#include "game/machine.h"
#include "game/rom_patches.h"
#include "tests/frontend/running_cartridge.h"
#include "tests/frontend/state_fixture.h"
#include "tests/support/run_program.h"

#ifdef PMB_DEMO_ROM

namespace {

struct Step {
    int frames;
    uint8_t buttons;
};

// What one attempt left behind: each frame's machine and its sound.
struct Attempt {
    std::vector<uint64_t> states;
    std::vector<int16_t> sound;
    LevelTimer timer;
};

class LevelRetry : public RunningCartridge {
protected:
    std::vector<uint8_t> cartridge() const override
    {
        const std::string file = read_text(PMB_DEMO_ROM);
        return {file.begin(), file.end()};
    }

    void SetUp() override
    {
        saved_knowledge_ = machine.knowledge;
        machine.knowledge = FrameKnowledge{};
        RunningCartridge::SetUp();
    }

    void TearDown() override
    {
        cheats = Cheats{};
        forget_level_entry();
        RunningCartridge::TearDown();
        machine.knowledge = saved_knowledge_;
    }

    // Frames as the window runs them, their sound taken as it goes.
    void run(int frames, uint8_t buttons, Attempt* attempt = nullptr, bool fast_forward = false)
    {
        for (int i = 0; i < frames; ++i) {
            console->pad1_buttons = buttons;
            run_counted_frame(fast_forward);
            ApuState& apu = machine.audio.apu;
            if (attempt) {
                attempt->states.push_back(console_checksum(console));
                attempt->sound.insert(attempt->sound.end(), apu.sample_buffer, apu.sample_buffer + apu.sample_count);
            }
            apu.sample_count = 0;
        }
    }

    // From power-on through the title and the map into the first level,
    // stopping on the frame it is entered.
    bool to_entry()
    {
        for (Step s : {Step{60, 0}, Step{4, BUTTON_START}, Step{30, 0}, Step{4, BUTTON_A}, Step{200, 0}})
            for (int i = 0; i < s.frames; ++i) {
                run(1, s.buttons);
                if (level_just_entered(machine.knowledge.level_timer))
                    return true;
            }
        return false;
    }

    // An attempt: walk right, jump, walk on, then quit to the map with Select.
    Attempt attempt()
    {
        Attempt a;
        for (Step s : {Step{30, BUTTON_RIGHT}, Step{8, BUTTON_RIGHT | BUTTON_A}, Step{40, BUTTON_RIGHT}, Step{10, 0},
                       Step{4, BUTTON_SELECT}, Step{60, 0}})
            run(s.frames, s.buttons, &a);
        a.timer = machine.knowledge.level_timer;
        return a;
    }

private:
    FrameKnowledge saved_knowledge_;
};

TEST_F(LevelRetry, PutsBackTheEntryFrameExactlyAndTheAttemptFromItRepeats)
{
    ASSERT_TRUE(to_entry());
    ASSERT_TRUE(level_entry_kept());
    const std::vector<uint8_t> entry = console_record(console);
    const FrameKnowledge at_entry = machine.knowledge;
    ASSERT_TRUE(save_slot(1));
    const std::string slot = read_text(dir / "saves" / "slot1.state");

    const Attempt first = attempt();
    ASSERT_TRUE(first.timer.has_split) << "the attempt ends back on the map";
    ASSERT_FALSE(first.timer.running);
    ASSERT_FALSE(first.timer.assisted);
    EXPECT_NE(console_record(console), entry);

    ASSERT_TRUE(retry_level());
    EXPECT_EQ(console_record(console), entry);
    EXPECT_EQ(machine.knowledge.frame_counter, at_entry.frame_counter);
    const LevelTimer& timer = machine.knowledge.level_timer;
    EXPECT_TRUE(timer.running) << "the timer starts again from the entry frame";
    EXPECT_EQ(timer.frames, 0u);
    EXPECT_EQ(timer.level, at_entry.level_timer.level);
    EXPECT_EQ(machine.audio.apu.sample_count, 0) << "the entry frame's sound was heard when it ran";

    const Attempt second = attempt();
    EXPECT_TRUE(second.states == first.states);
    EXPECT_TRUE(second.sound == first.sound);
    EXPECT_EQ(second.timer.frames, first.timer.frames);
    EXPECT_FALSE(second.timer.assisted) << "a retry is a new attempt, not help";

    EXPECT_TRUE(read_text(dir / "saves" / "slot1.state") == slot) << "the slots are left alone";
    for (int n = FIRST_SLOT + 1; n <= LAST_SLOT; ++n)
        EXPECT_FALSE(std::filesystem::exists(dir / "saves" / ("slot" + std::to_string(n) + ".state"))) << n;
}

TEST_F(LevelRetry, ANewConsoleForgetsTheEntryAndRetryThenChangesNothing)
{
    EXPECT_FALSE(level_entry_kept());
    EXPECT_FALSE(retry_level());
    ASSERT_TRUE(to_entry());
    ASSERT_TRUE(level_entry_kept());
    ASSERT_TRUE(start_console()); // the menu's game reset
    EXPECT_FALSE(level_entry_kept());
    run(10, 0);
    const std::vector<uint8_t> before = console_record(console);
    EXPECT_FALSE(retry_level());
    EXPECT_EQ(console_record(console), before);
}

// The entry's past is in no movie: the key and the menu end a recording
// before the retry, as before a slot load, and the toast says both.
TEST_F(LevelRetry, ARecordingEndsBeforeTheRetry)
{
    ASSERT_TRUE(to_entry());
    run(20, BUTTON_RIGHT);
    start_recording(nullptr, false);
    ASSERT_EQ(movie_mode(), MovieMode::recording);
    run(20, BUTTON_RIGHT);
    retry_current_level(end_movie_before_load());
    EXPECT_EQ(movie_mode(), MovieMode::off);
    EXPECT_EQ(machine.knowledge.level_timer.frames, 0u);
    EXPECT_EQ(std::string(current_toast()).rfind("Level 2 again - Movie saved", 0), 0u) << current_toast();
}

// Each help marks the run it is used in; each case starts again from the
// level's entry through a retry, which itself marks nothing.
TEST_F(LevelRetry, EveryHelpMarksTheRunAssisted)
{
    ASSERT_TRUE(to_entry());
    const struct {
        const char* help;
        std::function<void()> use, undo;
        bool fast_forward = false;
        bool marks = true;
    } cases[] = {
        {"none", [] {}, [] {}, false, false},
        {"infinite lives", [] { cheats.infinite_lives = true; }, [] { cheats = Cheats{}; }},
        {"infinite health", [] { cheats.infinite_health = true; }, [] { cheats = Cheats{}; }},
        {"level select", [] { ASSERT_TRUE(apply_warp_patch(rom_image.prg, rom_image.prg_size, 2)); },
         [] { remove_warp_patch(rom_image.prg, rom_image.prg_size); }},
        {"run-ahead 1", [] { settings.runahead = 1; }, [] { settings.runahead = 0; }},
        {"slow motion", [] { settings.slow_motion = SPEED_QUARTER; }, [] { settings.slow_motion = SPEED_FULL; }},
        {"fast forward", [] {}, [] {}, true},
        {"rewind", [] { rewind_counted(1); }, [] {}},
        {"slot load", [] { ASSERT_TRUE(save_slot(2)); ASSERT_EQ(load_slot(2), SlotLoad::loaded); }, [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.help);
        ASSERT_TRUE(retry_level());
        run(10, BUTTON_RIGHT);
        ASSERT_FALSE(machine.knowledge.level_timer.assisted);
        c.use();
        run(10, BUTTON_RIGHT, nullptr, c.fast_forward);
        EXPECT_TRUE(machine.knowledge.level_timer.running);
        EXPECT_EQ(machine.knowledge.level_timer.assisted, c.marks);
        c.undo();
    }
}

} // namespace

#endif
