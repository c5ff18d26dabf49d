// Two machines side by side in one process, as a replay of a best run would
// run beside the player's game: each must get exactly what it gets running
// alone. Every part of a machine that two could share shows here -- the
// palette-entry frame, the sound unit's output and record, the bus hooks,
// the frame knowledge -- because both machines' frames are looked at only
// after both have run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/apu.h"
#include "audio/audio_unit.h"
#include "core/console.h"
#include "core/console_side.h"
#include "core/ppu.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "tests/support/fnv1a.h"
#include "tests/support/run_program.h"

namespace {

#ifdef PMB_DEMO_ROM

constexpr int FRAMES = 600;

struct Step {
    int frames;
    uint8_t buttons;
};

std::vector<uint8_t> buttons_of(const std::vector<Step>& steps)
{
    std::vector<uint8_t> held;
    for (const Step& s : steps)
        held.insert(held.end(), size_t(s.frames), s.buttons);
    held.resize(FRAMES, 0);
    return held;
}

template <typename T>
uint64_t fold(uint64_t hash, const T& value)
{
    return fnv1a(&value, sizeof value, hash);
}

// What one frame of a machine left: its two pictures, and everything it
// keeps for the next frame, field by field so that no padding counts and
// without the addresses that differ between two machines of one process.
struct FrameDigest {
    uint64_t index_frame, entry_frame, state;
    bool operator==(const FrameDigest&) const = default;
};

FrameDigest digest(const Machine& m)
{
    FrameDigest d;
    d.index_frame = fnv1a(m.console->index_frame, sizeof m.console->index_frame);
    d.entry_frame = fnv1a(ppu_palette_entry_frame(m.console), FRAME_WIDTH * FRAME_HEIGHT);

    std::vector<uint8_t> image(CONSOLE_SIZE);
    copy_out(m.console, image.data());
    uint64_t h = fnv1a(image.data(), image.size());
    const ConsoleSide& side = console_side(m.console);
    h = fold(h, side.palette_entries);
    h = fold(h, side.no_flicker_list.entries);
    h = fold(h, side.no_flicker_list.slots);
    h = fold(h, side.no_flicker_list.count);
    h = fold(h, side.sprite_ranges.oam);
    h = fold(h, side.sprite_ranges.height);
    h = fold(h, side.sprite_ranges.slots);
    for (bool flag : {side.ppu_debt.behind, side.ppu_debt.frame_done, side.ppu_debt.changed, side.no_flicker,
                      side.may_wait})
        h = fold(h, flag);
    h = fold(h, side.ppu_debt.dots);

    ApuState apu = m.audio.apu;
    apu.sample_buffer = nullptr;
    apu.dmc_reader = nullptr;
    h = fold(h, apu);
    h = fold(h, m.audio.write_counts);
    const FrameKnowledge& k = m.knowledge;
    const SliderTracker& s = k.slider_tracker;
    for (int value : {s.previous_source, s.slider_x, s.slide_start_x, s.slide_frame_count, s.slide_idle_count,
                      int(s.following)})
        h = fold(h, value);
    h = fold(h, k.frame_counter);
    h = fold(h, k.sprite_ages);
    d.state = h;
    return d;
}

struct Outputs {
    std::vector<FrameDigest> frames;
    std::vector<int16_t> samples;
};

// A machine of its own on the demo cartridge, from power-on.
struct DemoMachine {
    std::vector<uint8_t> rom;
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    std::vector<uint8_t> held;
    Outputs outputs;

    explicit DemoMachine(const std::vector<Step>& steps) : held(buttons_of(steps))
    {
        const std::string file = read_text(PMB_DEMO_ROM);
        rom.assign(file.begin(), file.end());
        Console* c = create();
        EXPECT_TRUE(c && load(c, rom.data(), rom.size())) << PMB_DEMO_ROM;
        install_console(*machine, c);
        apu_set_levels(machine->audio.apu, 100, 70, true);
    }
    ~DemoMachine() { destroy(machine->console); }

    void frame(int n)
    {
        machine->console->pad1_buttons = held[size_t(n)];
        run_game_frame(*machine, Cheats{});
    }
    // Taken once every machine has run the frame.
    void note()
    {
        outputs.frames.push_back(digest(*machine));
        ApuState& apu = machine->audio.apu;
        outputs.samples.insert(outputs.samples.end(), apu.sample_buffer, apu.sample_buffer + apu.sample_count);
        apu.sample_count = 0;
    }
};

Outputs alone(const std::vector<Step>& steps)
{
    DemoMachine m(steps);
    for (int n = 0; n < FRAMES; ++n) {
        m.frame(n);
        m.note();
    }
    return m.outputs;
}

// Where a run first differs from the run it should equal: the frame and the
// parts that differ there; empty when they are alike.
std::string difference(const Outputs& got, const Outputs& want)
{
    for (size_t n = 0; n < want.frames.size(); ++n) {
        if (n >= got.frames.size())
            return "frame " + std::to_string(n) + " never ran";
        const FrameDigest& g = got.frames[n];
        const FrameDigest& w = want.frames[n];
        if (!(g == w))
            return "frame " + std::to_string(n) + ":" + (g.index_frame != w.index_frame ? " index frame" : "") +
                   (g.entry_frame != w.entry_frame ? " palette entries" : "") + (g.state != w.state ? " state" : "");
    }
    return got.samples == want.samples ? "" : "the sound";
}

// The player walks into the level and jumps about; the replay starts later,
// runs the other way and jumps at other moments.
const std::vector<Step> PLAYER = {
    {60, 0}, {4, BUTTON_START}, {30, 0}, {4, BUTTON_A}, {40, 0}, {150, BUTTON_RIGHT}, {10, BUTTON_RIGHT | BUTTON_A},
    {40, BUTTON_RIGHT}, {30, BUTTON_LEFT}, {20, BUTTON_LEFT | BUTTON_A}, {40, 0}, {100, BUTTON_RIGHT},
    {8, BUTTON_A}, {64, BUTTON_RIGHT},
};
const std::vector<Step> REPLAY = {
    {95, 0}, {4, BUTTON_START}, {40, 0}, {4, BUTTON_A}, {50, 0}, {60, BUTTON_LEFT}, {6, BUTTON_A},
    {120, BUTTON_RIGHT}, {12, BUTTON_RIGHT | BUTTON_A}, {30, 0}, {6, BUTTON_A}, {173, BUTTON_RIGHT},
};

TEST(TwoMachines, SideBySideEachGetsThePicturesSoundAndStateOfRunningAlone)
{
    unsetenv("PMB_POKE");
    const Outputs player_alone = alone(PLAYER);
    const Outputs replay_alone = alone(REPLAY);
    // The two runs differ in every part, or sharing one could not show.
    int pictures = 0, entries = 0, states = 0;
    for (int n = 0; n < FRAMES; ++n) {
        pictures += player_alone.frames[n].index_frame != replay_alone.frames[n].index_frame;
        entries += player_alone.frames[n].entry_frame != replay_alone.frames[n].entry_frame;
        states += player_alone.frames[n].state != replay_alone.frames[n].state;
    }
    ASSERT_GT(pictures, 0);
    ASSERT_GT(entries, 0);
    ASSERT_GT(states, 0);
    ASSERT_NE(player_alone.samples, replay_alone.samples);

    DemoMachine player(PLAYER), replay(REPLAY);
    for (int n = 0; n < FRAMES; ++n) {
        player.frame(n);
        replay.frame(n);
        player.note();
        replay.note();
    }
    EXPECT_EQ(difference(player.outputs, player_alone), "") << "the player's machine";
    EXPECT_EQ(difference(replay.outputs, replay_alone), "") << "the replay's machine";
}

// A sound unit nobody hears (a replay's) makes no sound, but the game it
// serves runs exactly as with one that is heard: every register, counter and
// interrupt is the same, so is everything the game reads.
TEST(TwoMachines, AMachineWhoseSoundIsNotHeardRunsTheSameGame)
{
    unsetenv("PMB_POKE");
    DemoMachine heard(PLAYER), unheard(PLAYER);
    unheard.machine->audio.heard = false;
    std::vector<uint8_t> a(CONSOLE_SIZE), b(CONSOLE_SIZE);
    int differing = 0, samples = 0;
    for (int n = 0; n < FRAMES; ++n) {
        heard.frame(n);
        unheard.frame(n);
        copy_out(heard.machine->console, a.data());
        copy_out(unheard.machine->console, b.data());
        differing += a != b;
        samples += unheard.machine->audio.apu.sample_count;
        heard.machine->audio.apu.sample_count = 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(samples, 0);
}

#endif

} // namespace
