// The demo cartridge on the project's own core: it must keep its world where
// the player reads it, scene by scene, reached by pressing buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/console.h"
#include "core/cpu.h"
#include "game/game_memory.h"
#include "game/memory_map.h"
#include "game/rom_patches.h"
#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "present/palette.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"
#include "scene/compose.h"

namespace {

constexpr size_t HEADER = 16;
constexpr size_t PRG_SIZE = 128 * 1024;
constexpr size_t CHR_SIZE = 128 * 1024;

std::vector<uint8_t> read_demo_rom()
{
    std::vector<uint8_t> image;
    FILE* f = std::fopen(PMB_DEMO_ROM, "rb");
    if (!f)
        return image;
    image.resize(HEADER + PRG_SIZE + CHR_SIZE + 1);
    image.resize(std::fread(image.data(), 1, image.size(), f));
    std::fclose(f);
    return image;
}

struct ConsoleDeleter {
    void operator()(Console* c) const { destroy(c); }
};

// Counts APU writes the way the audio unit tells music from effects.
int music_writes = 0;
int effect_writes = 0;
void count_apu_write(void*, uint64_t, uint16_t, uint8_t, uint16_t pc, uint8_t x)
{
    ++(GAME_SOUND_CODE.plays_effect(pc, x) ? effect_writes : music_writes);
}

class DemoCartridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = read_demo_rom();
        ASSERT_EQ(image.size(), HEADER + PRG_SIZE + CHR_SIZE) << "demo cartridge not built at " << PMB_DEMO_ROM;
        console.reset(create());
        ASSERT_TRUE(load(console.get(), image.data(), image.size()));
    }

    uint8_t* prg() { return image.data() + HEADER; }
    const uint8_t* chr() const { return image.data() + HEADER + PRG_SIZE; }
    uint8_t ram(uint16_t address) const { return read_work_ram(console.get(), address); }

    void run(int frames, uint8_t buttons = 0)
    {
        for (int i = 0; i < frames; ++i) {
            console->pad1_buttons = buttons;
            run_frame(console.get());
        }
    }

    // Title, then the world map, then the first entrance.
    void enter_level()
    {
        run(60);
        run(4, BUTTON_START);
        run(30);
        run(4, BUTTON_A);
        run(30);
    }

    // Positions are signed 16-bit quarter pixels.
    int world_x(int slot) const
    {
        return int16_t((ram(RAM_OBJ_X_HI + slot) << 8) | ram(RAM_OBJ_X_LO + slot)) >> 2;
    }

    int camera_x() const { return world_x(0) - ram(RAM_OBJ_X_OFFSET); }

    bool has_object(uint8_t layout) const
    {
        for (int s = 1; s < 16; ++s)
            if (ram(RAM_OBJ_LAYOUT + s) == layout)
                return true;
        return false;
    }

    std::vector<uint8_t> image;
    std::unique_ptr<Console, ConsoleDeleter> console;
};

TEST_F(DemoCartridge, HeaderPatchPointsAndGraphicsAreWhereThePlayerLooks)
{
    EXPECT_EQ(0, std::memcmp(image.data(), "NES\x1A", 4));
    EXPECT_EQ(image[4], 8);
    EXPECT_EQ(image[5], 16);
    EXPECT_EQ((image[6] >> 4) | (image[7] & 0xF0), 4);

    EXPECT_TRUE(apply_spawn_patch(prg(), PRG_SIZE, 432));
    EXPECT_EQ(prg()[PRG_SIZE - 4560], 28);
    EXPECT_EQ(prg()[PRG_SIZE - 4551], 12);
    EXPECT_TRUE(apply_warp_patch(prg(), PRG_SIZE, 5));
    remove_warp_patch(prg(), PRG_SIZE);
    EXPECT_EQ(prg()[ROM_WARP_POINT], 0xBD);

    // Font glyphs and the special-screen picture are drawn, not blank.
    auto tile_used = [&](size_t offset) {
        for (size_t i = 0; i < 16; ++i)
            if (chr()[offset + i])
                return true;
        return false;
    };
    for (size_t offset : {0x9420u, 0x95B0u, 0x95C0u, 0x9740u, 0x12A0u, 0x12F0u, 0x13C0u, 0x13F0u, 0x9770u, 0x9750u})
        EXPECT_TRUE(tile_used(offset)) << std::hex << offset;
    EXPECT_TRUE(tile_used(21512 + 16 * 12));
}

TEST_F(DemoCartridge, TitleUploadsItsPaletteBufferAndShowsAScreen)
{
    run(30);
    EXPECT_EQ(ram(RAM_LEVEL), 0);
    EXPECT_EQ(ram(RAM_WORLD_MAP_FLAG), 0);
    EXPECT_LT(ram(RAM_MAP_WIDTH), 16);
    EXPECT_TRUE(ram(RAM_PPU_MASK_COPY) & 0x08);
    // Entries $10, $14, $18 and $1C are mirrors of the backdrop entries.
    for (int i = 0; i < 32; ++i) {
        if (i < 16 || i % 4) {
            EXPECT_EQ(console->palette[i], ram(RAM_PALETTE_BUFFER + i)) << i;
        }
    }
}

TEST_F(DemoCartridge, WorldMapIsMostlyOneGrassTileWithPathsInPaletteThree)
{
    run(60);
    run(4, BUTTON_START);
    run(30);
    ASSERT_NE(ram(RAM_WORLD_MAP_FLAG), 0);
    EXPECT_EQ(ram(RAM_LEVEL), 1);
    int grass = 0, path = 0;
    const uint8_t* nt = console->nametable;
    uint8_t g = nt[32 * 29 + 0];
    for (int r = 10; r < 30; ++r)
        for (int c = 0; c < 32; ++c) {
            int shift = (c & 2) | ((r & 2) << 1);
            int pal = (nt[0x3C0 + (r / 4) * 8 + c / 4] >> shift) & 3;
            grass += nt[32 * r + c] == g && pal == 0;
            path += pal == 3;
        }
    EXPECT_GE(grass, 320);
    EXPECT_GE(path, 4 * 32);
}

TEST_F(DemoCartridge, EveryWarpTableEntryHasAnEntranceOnTheWorldMap)
{
    // Entrance i leads to warp-table entry i; the table sits at $A77F in the first PRG bank.
    struct Entrance {
        int column;
        bool lower_path;
    };
    const Entrance entrances[] = {{3, false}, {13, false}, {5, false}, {7, false}, {9, false},
                                  {11, false}, {4, true},  {6, true},  {9, true},  {11, true}};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        SetUp();
        run(60);
        run(4, BUTTON_START);
        run(30);
        ASSERT_NE(ram(RAM_WORLD_MAP_FLAG), 0);
        if (entrances[i].lower_path) {
            run(2, BUTTON_DOWN);
            run(2);
        }
        const int target = entrances[i].column * 16 + 8;
        for (int frames = 0; frames < 300 && world_x(1) < target; ++frames)
            run(1, BUTTON_RIGHT);
        ASSERT_EQ(world_x(1), target);
        run(2);
        run(4, BUTTON_A);
        run(40);
        EXPECT_EQ(ram(RAM_WORLD_MAP_FLAG), 0);
        EXPECT_EQ(ram(RAM_LEVEL), prg()[0x077F + i]);
    }
}

TEST_F(DemoCartridge, LevelKeepsMapObjectsAndCameraTheWayThePlayerReadsThem)
{
    apply_spawn_patch(prg(), PRG_SIZE, 256);
    enter_level();
    ASSERT_EQ(ram(RAM_LEVEL), 2);
    EXPECT_EQ(ram(RAM_WORLD_MAP_FLAG), 0);
    EXPECT_GE(ram(RAM_MAP_WIDTH), 17);
    EXPECT_GE(ram(RAM_MAP_HEIGHT), 15);

    // Row pointers lead into cartridge RAM, and the map bytes name metatiles
    // whose tiles are defined.
    const Console* c = console.get();
    uint16_t row12 = read_cart_ram(c, CRAM_MAP_ROW_LO + 12) | (read_cart_ram(c, CRAM_MAP_ROW_HI + 12) << 8);
    ASSERT_GE(row12, 0x6000);
    uint8_t ground = read_cart_ram(c, row12);
    EXPECT_NE(ground, 0);
    EXPECT_NE(read_cart_ram(c, CRAM_METATILE_TOP_LEFT + ground), 0);

    // Slot 0 is the camera, slot 1 the player, and some enemy already waits
    // beyond the 256-pixel screen.
    EXPECT_NE(ram(RAM_OBJ_ACTIVE), 0);
    EXPECT_EQ(ram(RAM_OBJ_LAYOUT), 0);
    EXPECT_EQ(ram(RAM_OBJ_LAYOUT + 1), 1);
    EXPECT_EQ(camera_x(), 0);
    bool beyond = false;
    for (int s = 2; s < 16; ++s)
        beyond |= ram(RAM_OBJ_LAYOUT + s) != 0 && world_x(s) > 256;
    EXPECT_TRUE(beyond);

    // The objects' sprites come first in OAM; the leftover start follows them,
    // and from there the eight counter sprites at the top of the screen: the
    // quib icon, then the quibs' tens and ones, at the bar's columns.
    int used = ram(RAM_OAM_LEFTOVER_START);
    EXPECT_GE(used, 4 * 6);
    EXPECT_EQ(used % 4, 0);
    ASSERT_LE(used, 256 - 4 * 9);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(ram(RAM_OAM_PAGE + used + 4 * k), 7) << k;
    EXPECT_EQ(ram(RAM_OAM_PAGE + used + 1), 0xEA);
    EXPECT_EQ(ram(RAM_OAM_PAGE + used + 3), 32);
    EXPECT_EQ(ram(RAM_OAM_PAGE + used + 4 + 1), 0xE0 + (ram(RAM_QUIBS) >> 4));
    EXPECT_EQ(ram(RAM_OAM_PAGE + used + 8 + 1), 0xE0 + (ram(RAM_QUIBS) & 15));
    EXPECT_GT(ram(RAM_OAM_PAGE + used + 32), 238);
}

TEST_F(DemoCartridge, WiderSpawnPatchBringsFartherObjectsToLife)
{
    struct Case {
        int width;
        bool bird;  // the bird at column 20 is outside the 4:3 window
    };
    for (Case k : {Case{256, false}, Case{560, true}}) {
        SCOPED_TRACE(k.width);
        SetUp();
        apply_spawn_patch(prg(), PRG_SIZE, k.width);
        enter_level();
        EXPECT_EQ(has_object(6), k.bird);
    }
}

// With the spawn patch for a wide picture, enemies come to life and are put
// back only beyond the picture's edges, never in view in the side bands. A
// slot freed and filled again within one frame shows as a jump of its object.
TEST_F(DemoCartridge, EnemiesSpawnAndDespawnOnlyBeyondTheWidePicture)
{
    for (int width : {432, 560}) {
        SCOPED_TRACE(width);
        SetUp();
        apply_spawn_patch(prg(), PRG_SIZE, width);
        enter_level();
        ASSERT_EQ(ram(RAM_LEVEL), 2);
        const int centre = (width - 256) / 2;
        int left = 0, right = 0;
        auto expect_beyond = [&](const char* what, int x) {
            EXPECT_TRUE(x < left - 16 || x > right + 16) << what << " at x " << x << " in view " << left << ".." << right;
        };
        uint8_t layout[16];
        int x_before[16];
        for (int s = 0; s < 16; ++s) {
            layout[s] = ram(RAM_OBJ_LAYOUT + s);
            x_before[s] = world_x(s);
        }
        int spawned = 0, despawned = 0;
        // The bird at column 20 flies left off the picture while the player
        // stands; health is kept up as the cheat does, so the level never restarts.
        for (int f = 0; f < 820; ++f) {
            console->ram[RAM_HEALTH] = 3;
            run(1);
            ASSERT_EQ(ram(RAM_LEVEL), 2);
            // The wide view follows the camera but stays on the map.
            left = std::clamp(camera_x() - centre, 0, 16 * ram(RAM_MAP_WIDTH) - width);
            right = left + width;
            for (int s = 2; s < 16; ++s) {
                const uint8_t now = ram(RAM_OBJ_LAYOUT + s);
                const int x = world_x(s);
                const bool gone_for_good = ram(0x04E0 + ram(0x04C0 + s)) == 2;
                const bool jumped = layout[s] && now && (x - x_before[s] > 8 || x_before[s] - x > 8);
                if ((layout[s] && !now && !gone_for_good) || jumped) {
                    ++despawned;
                    expect_beyond("put back", x_before[s]);
                }
                if ((!layout[s] && now) || jumped) {
                    ++spawned;
                    expect_beyond("spawned", x);
                }
                layout[s] = now;
                x_before[s] = x;
            }
        }
        EXPECT_GT(despawned, 0);
    }
}

TEST_F(DemoCartridge, ScrollingLeavesTheStatusBarAndChangesTheCounters)
{
    enter_level();
    std::vector<uint8_t> before(console->index_frame, console->index_frame + 256 * 240);
    set_audio_hooks(console.get(), count_apu_write, nullptr, nullptr);
    music_writes = effect_writes = 0;
    run(160, BUTTON_RIGHT);
    EXPECT_GT(camera_x(), 32);
    EXPECT_GT(music_writes, 0);
    EXPECT_GT(effect_writes, 0);

    // The bar's icons stay put (its digits change with the counters) while
    // the level above it scrolls.
    const uint8_t* after = console->index_frame;
    for (int y = 224; y < 240; ++y)
        for (int x : {32, 40, 112, 120, 184, 192})
            EXPECT_EQ(0, std::memcmp(&before[y * 256 + x], after + y * 256 + x, 8)) << "status bar moved at row " << y;
    EXPECT_NE(0, std::memcmp(before.data() + 208 * 256, after + 208 * 256, 16 * 256)) << "level did not scroll";

    // The first quib lies in the player's way, and so does the first walker.
    EXPECT_NE(ram(RAM_QUIBS), 0);
    EXPECT_LT(ram(RAM_HEALTH), 3);
}

TEST_F(DemoCartridge, WarpPatchTakesTheEntranceToTheRoom)
{
    ASSERT_TRUE(apply_warp_patch(prg(), PRG_SIZE, 3));
    enter_level();
    EXPECT_EQ(ram(RAM_LEVEL), 3);
    EXPECT_EQ(ram(RAM_MAP_WIDTH), 16);
    EXPECT_GE(ram(RAM_MAP_HEIGHT), 15);
    EXPECT_TRUE(has_object(1));
}

TEST_F(DemoCartridge, RunningOutOfHealthCostsALife)
{
    enter_level();
    uint8_t lives = ram(RAM_LIVES);
    // Walk into the walkers and on into the first pit; lava throws the
    // player up until health runs out.
    run(420, BUTTON_RIGHT);
    EXPECT_LT(ram(RAM_LIVES), lives);
}

// The cartridge composed into the wide picture as the player shows it.
struct DemoWidescreen : DemoCartridge {
    Console* saved_console = ::console;
    Settings saved_settings = settings;

    void SetUp() override
    {
        DemoCartridge::SetUp();
        ::console = console.get();
        settings.colours = 0;
        rebuild_palette(settings.colours);
    }
    void TearDown() override
    {
        ::console = saved_console;
        settings = saved_settings;
        rebuild_palette(settings.colours);
    }
    void compose(int width)
    {
        settings.picture_width = width;
        render_wide_frame(picture_choices(settings));
    }
    uint32_t at(int x, int y) const { return wide_frame.pixels[y * wide_frame.width + x]; }
};

TEST_F(DemoWidescreen, ArenaContinuesItsCloudBankIntoBothBands)
{
    ASSERT_TRUE(apply_warp_patch(prg(), PRG_SIZE, 0x46));
    enter_level();
    ASSERT_EQ(ram(RAM_LEVEL), 0x46);
    for (int width : {384, 432, 560}) {
        compose(width);
        ASSERT_EQ(wide_view.mode, RenderMode::screen);
        const int c = centre_offset(width);
        const uint32_t sky = at(c + 128, 2), bank = at(c + 128, 100);
        ASSERT_NE(sky, bank);
        // Sky over the bank, the bank's white down to row 159, far out on both sides.
        for (int x : {0, c / 2, width - 1 - c / 2, width - 1}) {
            EXPECT_EQ(at(x, 2), sky) << "W " << width << " column " << x;
            EXPECT_EQ(at(x, 100), bank) << "W " << width << " column " << x;
            EXPECT_EQ(at(x, 159), bank) << "W " << width << " column " << x;
        }
    }
}

TEST_F(DemoWidescreen, WalkerLeavingTheExitsRoomIsSeenInTheRightBand)
{
    ASSERT_TRUE(apply_warp_patch(prg(), PRG_SIZE, 5));
    enter_level();
    ASSERT_EQ(ram(RAM_LEVEL), 5);
    constexpr int WIDTH = 432;
    const int c = centre_offset(WIDTH);
    // Composed every frame, as the player does, until a walker is well out.
    int slot = -1;
    for (int frame = 0; frame < 3000 && slot < 0; ++frame) {
        run(1);
        compose(WIDTH);
        for (int s = 2; s < 16; ++s)
            if (ram(RAM_OBJ_LAYOUT + s) == 2 && ram(RAM_OBJ_X_HI + s) < 0x80 && world_x(s) >= 280 &&
                world_x(s) < 320)
                slot = s;
    }
    ASSERT_GE(slot, 0) << "no walker walked out of the right side";
    const std::vector<uint32_t> with(wide_frame.pixels, wide_frame.pixels + WIDTH * 240);
    // The same frame with the game's sprites switched off: nothing is drawn
    // beyond the picture, and nothing about the objects is remembered.
    const uint8_t mask = ram(RAM_PPU_MASK_COPY);
    console->ram[RAM_PPU_MASK_COPY] = uint8_t(mask & ~0x10);
    compose(WIDTH);
    console->ram[RAM_PPU_MASK_COPY] = mask;
    int changed = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (with[y * WIDTH + x] != at(x, y)) {
                // Objects on the seam are redrawn whole over the picture's last 40 columns.
                ASSERT_GE(x, c + 216) << x << "," << y;
                changed += x >= c + 256 && std::abs(x - (c + world_x(slot))) <= 16;
            }
    EXPECT_GT(changed, 20);
}

} // namespace
