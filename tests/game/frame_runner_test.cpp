/*
 * Checks the work done around each emulated frame: following a slider through RAM byte $0070,
 * ageing sprites, poking RAM from a text switch and applying cheats. The first tests call the
 * update functions directly with made-up input, one call standing for one frame. The later ones
 * boot a tiny 6502 program and go through run_game_frame(), which shows the order of the steps:
 * cheats and poke come before the game's code, tracker and ages after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/console.h"
#include "game/env_switches.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "tests/support/test_cart.h"

namespace {

// Gives the tracker one $0070 value per frame and returns the new state. The tracker is taken by
// value, so a test can carry on from an earlier result by passing it back in.
SliderTracker feed(std::initializer_list<int> values, SliderTracker s = {})
{
    for (int v : values)
        update_slider_tracker(s, uint8_t(v));
    return s;
}

TEST(SliderTracker, StartsOnTheFirstStepOfTwoAndFollows)
{
    SliderTracker s = feed({40, 38});
    EXPECT_TRUE(s.following);
    EXPECT_EQ(s.slide_start_x, 38);
    EXPECT_EQ(s.slider_x, 38);
    EXPECT_EQ(s.slide_frame_count, 1);
    s = feed({36}, s);
    EXPECT_EQ(s.slider_x, 36);
    EXPECT_EQ(s.slide_start_x, 38);
    EXPECT_EQ(s.slide_frame_count, 2);

    SliderTracker none = feed({40});
    EXPECT_EQ(none.slider_x, NO_SLIDER) << "the first frame has no previous value";
    EXPECT_FALSE(none.following);
}

TEST(SliderTracker, LowStartIsOneScreenFurtherRight)
{
    // A start at 8 is taken as 8 + 256 = 264, while a start at 17 stays as it is.
    SliderTracker s = feed({10, 8});
    EXPECT_EQ(s.slide_start_x, 8 + 256);
    EXPECT_EQ(s.slider_x, 264);
    s = feed({17 + 2, 17});
    EXPECT_EQ(s.slide_start_x, 17);
    // A step of 2 across the wrap (1 -> 255) still counts.
    s = feed({1, 255});
    EXPECT_TRUE(s.following);
    EXPECT_EQ(s.slider_x, 255);
}

TEST(SliderTracker, IdleOutsideTheBandDropsAfterThirtyFrames)
{
    SliderTracker s = feed({102, 100});
    ASSERT_EQ(s.slider_x, 100);
    // The start already counted one frame, so thirty idle ones bring slide_frame_count to 31. The
    // slider holds its place through all of them and is dropped on the next.
    for (int i = 0; i < 30; ++i) {
        update_slider_tracker(s, 100);
        ASSERT_EQ(s.slider_x, 100) << "frame " << i;
        ASSERT_FALSE(s.following);
    }
    EXPECT_EQ(s.slide_frame_count, 31);
    update_slider_tracker(s, 100);
    EXPECT_EQ(s.slider_x, NO_SLIDER);
}

TEST(SliderTracker, SourceZeroOutsideTheBandDropsAtOnce)
{
    SliderTracker s = feed({102, 100, 0});
    EXPECT_EQ(s.slider_x, NO_SLIDER);
}

TEST(SliderTracker, RunsOnByItselfInsideTheBand)
{
    SliderTracker s = feed({30, 28});
    ASSERT_EQ(s.slider_x, 28);
    // Steps of 2 bring it into the band, then it continues with $0070 still.
    for (int a = 26; a >= 18; a -= 2)
        update_slider_tracker(s, uint8_t(a));
    ASSERT_EQ(s.slider_x, 18);
    // Placed by hand so that position and source disagree: $0070 now rests at 50, yet the slider
    // must still move left by 2 a frame, from 7 to -13 after ten.
    s.slider_x = 7;
    for (int i = 0; i < 10; ++i)
        update_slider_tracker(s, 50);
    EXPECT_EQ(s.slider_x, 7 - 20);
    // Below the band with $0070 at 0 it still idles rather than dropping at once.
    s.slider_x = -401;
    s.slide_idle_count = 0;
    update_slider_tracker(s, 0);
    EXPECT_EQ(s.slider_x, -401);
    EXPECT_EQ(s.slide_idle_count, 1);
}

struct Oam {
    uint8_t bytes[256] = {};
    void set(int slot, uint8_t y, uint8_t tile, uint8_t x)
    {
        bytes[slot * 4] = y;
        bytes[slot * 4 + 1] = tile;
        bytes[slot * 4 + 3] = x;
    }
};

TEST(SpriteAges, CountSaturateAndResetOnMove)
{
    SpriteAges ages;
    Oam oam;
    // Every slot gets its own tile and X, so no slot can inherit an age from another.
    for (int i = 0; i < 64; ++i)
        oam.set(i, 0xF0, uint8_t(i), uint8_t(i));
    oam.set(3, 50, 7, 60);
    // More than 256 updates, so an 8-bit age that wrapped instead of stopping at 255 would show.
    for (int f = 0; f < 300; ++f)
        update_sprite_ages(ages, oam.bytes);
    EXPECT_EQ(ages.age[3], 255);
    EXPECT_EQ(ages.age[10], 255);

    oam.set(3, 50, 7, 61);
    oam.bytes[3 * 4 + 2] = 0x40; // attributes are not part of the key
    update_sprite_ages(ages, oam.bytes);
    EXPECT_EQ(ages.age[3], 0);
    update_sprite_ages(ages, oam.bytes);
    EXPECT_EQ(ages.age[3], 1);
}

TEST(SpriteAges, SameKeyInheritsFromTheFirstMatchingSlot)
{
    SpriteAges ages;
    const uint8_t key[3] = {20, 30, 9}; // Y, X, tile
    std::memcpy(ages.previous_keys[5], key, 3);
    ages.age[5] = 9;
    std::memcpy(ages.previous_keys[40], key, 3);
    ages.age[40] = 0;
    Oam oam;
    for (int i = 0; i < 64; ++i)
        oam.set(i, 0xF0, uint8_t(i), uint8_t(100 + i));
    // Slot 40 matches its own old key, whose age is 0, but slot 5 holds the same key and comes
    // first. All three slots therefore get 9 + 1 = 10.
    for (int slot : {2, 5, 40})
        oam.set(slot, 20, 9, 30);
    update_sprite_ages(ages, oam.bytes);
    EXPECT_EQ(ages.age[2], 10);
    EXPECT_EQ(ages.age[5], 10);
    EXPECT_EQ(ages.age[40], 10);
    EXPECT_EQ(ages.age[3], 0);
    EXPECT_EQ(ages.previous_keys[40][1], 30) << "keys become this frame's";
}

TEST(DebugPoke, WritesOnlyInsideItsFrameWindowAndToWorkRam)
{
    static Console c;
    struct Case {
        const char* text;
        uint32_t frame;
        uint16_t address;
        int expected; // -1: untouched
    };
    // The text is first frame, last frame, address and value, with both frames included and the
    // last two in hex. 1ff keeps only its low byte, FF. Address 800 lies just past the 2 KB of
    // RAM, and byte 0 is checked to show that it does not wrap round.
    const Case cases[] = {
        {"1:1:77b=5", 1, 0x77B, 5},
        {"1:1:77b=5", 2, 0x77B, -1},
        {"1:1:77b=5", 0, 0x77B, -1},
        {"3:9:10=1ff", 9, 0x010, 0xFF},
        {"3:9:7ff=2", 5, 0x7FF, 2},
        {"3:9:800=2", 5, 0x000, -1},
        {"3:9:77b", 5, 0x77B, -1},
        {"3:9=77b=5", 5, 0x77B, -1},
        {"", 5, 0x77B, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        std::memset(c.ram, 0xAA, sizeof c.ram);
        apply_debug_poke(&c, k.frame, k.text);
        EXPECT_EQ(c.ram[k.address], k.expected < 0 ? 0xAA : k.expected);
        // Looks through the whole of RAM, so a write to a wrong address fails too.
        int changed = 0;
        for (uint8_t b : c.ram)
            changed += b != 0xAA;
        EXPECT_EQ(changed, k.expected < 0 || k.expected == 0xAA ? 0 : 1);
    }
    apply_debug_poke(&c, 1, nullptr);
}

// A game whose NMI handler copies what it finds in RAM at the start of each
// frame to $0301-$0303, and lowers $0070 by 2 per frame.
struct Game : TestCart {
    explicit Game(std::vector<uint8_t> program)
    {
        // Offset of the last 8 KB of program ROM, which the CPU sees at $E000; with two 16 KB
        // banks it is 32768 - 8192 = 24576.
        size_t last = size_t(spec.prg_banks) * 16384 - 8192;
        for (size_t i = 0; i < program.size(); ++i)
            image[prg_at(spec, last + i)] = program[i];
        set_vectors(image, spec, 0xE000, 0xE009, 0xE000);
        EXPECT_TRUE(boot());
    }
};

const std::vector<uint8_t> OBSERVER = {
    0x78, 0xA9, 0x80, 0x8D, 0x00, 0x20, // E000 SEI; LDA #$80; STA $2000
    0x4C, 0x06, 0xE0,                   // E006 JMP $E006
    0xAD, 0x7F, 0x05, 0x8D, 0x01, 0x03, // E009 NMI: LDA $057F; STA $0301
    0xAD, 0x80, 0x05, 0x8D, 0x02, 0x03, // E00F LDA $0580; STA $0302
    0xAD, 0x7B, 0x07, 0x8D, 0x03, 0x03, // E015 LDA $077B; STA $0303
    0xC6, 0x70, 0xC6, 0x70,             // E01B DEC $70; DEC $70
    0x40,                               // E01F RTI
};

// The poke switch is global, so it is cleared on both sides of a test to keep it from reaching
// another one.
struct FrameRunnerState : ::testing::Test {
    Machine m;
    Cheats cheats;

    void SetUp() override { env_switches.poke.reset(); }
    void TearDown() override { env_switches.poke.reset(); }
};

TEST_F(FrameRunnerState, CheatsAndPokeReachTheGameBeforeItsFrame)
{
    Game g(OBSERVER);
    install_console(m, g.get());
    Console* c = m.console;
    uint32_t start = m.knowledge.frame_counter;
    run_game_frame(m, cheats); // from reset to the first vertical blank; the NMI comes next frame
    EXPECT_EQ(m.knowledge.frame_counter, start + 1);

    cheats.infinite_lives = true;
    cheats.infinite_health = true;
    // The counter goes up before the poke is checked, so the next frame is start + 2, not start +
    // 1.
    std::string poke = std::to_string(start + 2) + ":" + std::to_string(start + 2) + ":77b=5";
    env_switches.poke = poke;
    c->ram[0x057F] = 1;
    c->ram[0x0580] = 0;
    run_game_frame(m, cheats);
    // These copies were made by the NMI handler during the frame, so they prove the values were in
    // place before the game ran, which reading $057F afterwards would not.
    EXPECT_EQ(c->ram[0x0301], 0x98);
    EXPECT_EQ(c->ram[0x0302], 3);
    EXPECT_EQ(c->ram[0x0303], 5);

    // Outside its frame window the poke does nothing; cheats off leave RAM alone.
    cheats = {};
    c->ram[0x077B] = 9;
    c->ram[0x057F] = 1;
    run_game_frame(m, cheats);
    EXPECT_EQ(c->ram[0x0303], 9);
    EXPECT_EQ(c->ram[0x0301], 1);
    EXPECT_EQ(m.knowledge.frame_counter, start + 3);
}

TEST_F(FrameRunnerState, TrackerAndAgesFollowTheFrame)
{
    Game g(OBSERVER);
    install_console(m, g.get());
    Console* c = m.console;
    // The first frame has no NMI and leaves 0x60 as the previous value. The second lowers it to
    // 0x5E, a step of 2 that starts the slider.
    c->ram[0x70] = 0x60;
    run_game_frame(m, cheats);
    EXPECT_EQ(m.knowledge.slider_tracker.previous_source, 0x60);
    run_game_frame(m, cheats);
    EXPECT_TRUE(m.knowledge.slider_tracker.following);
    EXPECT_EQ(m.knowledge.slider_tracker.slider_x, 0x5E);
    run_game_frame(m, cheats);
    EXPECT_EQ(m.knowledge.slider_tracker.slider_x, 0x5C);
    EXPECT_EQ(m.knowledge.slider_tracker.slide_frame_count, 2);
    // OAM stays all zero in this game, which also matches the zeroed keys the
    // ages start from, so every slot ages by one in each of the three frames.
    EXPECT_EQ(m.knowledge.sprite_ages.age[0], 3);
    EXPECT_EQ(m.knowledge.sprite_ages.age[63], 3);
}

TEST_F(FrameRunnerState, UndefinedOpcodeEndsTheFrameEarly)
{
    // The undefined opcode sits at the reset address, so the CPU meets it first. The frame counter
    // must still rise on both calls.
    Game g({0x02});
    install_console(m, g.get());
    Console* c = m.console;
    uint32_t start = m.knowledge.frame_counter;
    run_game_frame(m, cheats);
    run_game_frame(m, cheats);
    EXPECT_EQ(m.knowledge.frame_counter, start + 2);
    EXPECT_LT(c->scanline, 241) << "the PPU never reached vertical blank";
}

} // namespace
