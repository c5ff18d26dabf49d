/*
 * Pokes known bytes into a console's work RAM, its cartridge RAM and its loaded image, then reads
 * them back at the edges of each region and just beyond, where the answer must be 0. The reader
 * tests work through a Cart, whose console reads PRG from the image buffer the Cart holds, so a
 * byte written there after loading shows in the next read. The sound code ranges are checked on
 * their own, without a console.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/console.h"
#include "game/game_memory.h"
#include "game/memory_map.h"
#include "tests/support/rom_builder.h"

namespace {

struct ConsoleDeleter {
    void operator()(Console* c) const { destroy(c); }
};

struct Cart {
    RomSpec spec;
    // Declared before the console because members are built in order and destroyed in reverse: the
    // image must exist when the console loads it and outlive the console reading from it.
    std::vector<uint8_t> image;
    std::unique_ptr<Console, ConsoleDeleter> console;

    explicit Cart(RomSpec s) : spec(s), image(build_rom(s)), console(create())
    {
        EXPECT_TRUE(load(console.get(), image.data(), image.size()));
    }
    Console* get() { return console.get(); }
};

RomSpec with_trainer()
{
    RomSpec s;
    s.trainer = true;
    return s;
}

TEST(GameMemory, WorkRamReadsTheRecordIncludingMirrors)
{
    Cart cart{RomSpec{}};
    Console* c = cart.get();
    c->ram[RAM_LEVEL] = 42;
    c->ram[RAM_OBJ_X_HI + 15] = 7;
    EXPECT_EQ(read_work_ram(c, RAM_LEVEL), 42);
    EXPECT_EQ(read_work_ram(c, RAM_OBJ_X_HI + 15), 7);
    // The 2 KiB of work RAM repeat every 0x0800 bytes up to 0x1FFF, so 0x1800 begins the last
    // mirror and 0x2000 is the first address outside.
    EXPECT_EQ(read_work_ram(c, 0x0800 + RAM_LEVEL), 42);
    EXPECT_EQ(read_work_ram(c, 0x1800 + RAM_LEVEL), 42);
    EXPECT_EQ(read_work_ram(c, 0x2000), 0);
    EXPECT_EQ(read_work_ram(c, 0xFFFF), 0);
}

TEST(GameMemory, CartridgeRamReadsTheMmc3PrgRamOnly)
{
    Cart cart{RomSpec{}};
    Console* c = cart.get();
    c->map.mmc3.prg_ram[0] = 0x11;
    // Index 0 answers at address 0x6000, so an address becomes an index by subtracting 0x6000, and
    // index 0x1FFF is 0x7FFF.
    c->map.mmc3.prg_ram[CRAM_MAP_ROW_HI + CRAM_MAP_ROWS - 1 - 0x6000] = 0x22;
    c->map.mmc3.prg_ram[0x1FFF] = 0x33;
    EXPECT_EQ(read_cart_ram(c, CRAM_METATILE_TOP_LEFT), 0x11);
    EXPECT_EQ(read_cart_ram(c, CRAM_MAP_ROW_HI + CRAM_MAP_ROWS - 1), 0x22);
    EXPECT_EQ(read_cart_ram(c, 0x7FFF), 0x33);
    EXPECT_EQ(read_cart_ram(c, 0x5FFF), 0);
    EXPECT_EQ(read_cart_ram(c, 0x8000), 0);

    RomSpec nrom;
    nrom.mapper = 0;
    Cart other{nrom};
    other.get()->map.nrom.chr_ram[0x1000] = 0x44;  // shares the mapper area with the MMC3's PRG RAM
    for (uint16_t a = 0x6000; a < 0x8000; a = uint16_t(a + 0x100))
        EXPECT_EQ(read_cart_ram(other.get(), a), 0) << a;
}

TEST(GameMemory, PrgRomReadsTheImageWithinThePrgSize)
{
    for (RomSpec spec : {RomSpec{}, with_trainer()}) {
        SCOPED_TRACE(spec.trainer);
        Cart cart{spec};
        uint32_t size = uint32_t(spec.prg_banks) * 16384;
        cart.image[prg_at(spec, 0)] = 0xA1;
        cart.image[prg_at(spec, ROM_LAYOUT_TILE_BASE + 3)] = 0xA2;
        cart.image[prg_at(spec, size - 1)] = 0xA3;
        cart.image[prg_at(spec, size)] = 0xA4;  // first CHR byte, not PRG
        Console* c = cart.get();
        EXPECT_EQ(read_prg_rom(c, 0), 0xA1);
        EXPECT_EQ(read_prg_rom(c, ROM_LAYOUT_TILE_BASE + 3), 0xA2);
        EXPECT_EQ(read_prg_rom(c, size - 1), 0xA3);
        EXPECT_EQ(read_prg_rom(c, size), 0);
        EXPECT_EQ(read_prg_rom(c, ROM_WARP_POINT), 0);  // beyond this 32 KiB image
        EXPECT_EQ(read_prg_rom(c, 0xFFFFFFFFu), 0);
    }
}

TEST(GameMemory, AStoredCopyHasNoPrgRomToRead)
{
    Cart cart{RomSpec{}};
    cart.image[prg_at(cart.spec, 0)] = 0xA1;
    std::vector<uint8_t> stored(record_size());
    copy_out(cart.get(), stored.data());
    // The image does hold 0xA1 at this offset, so 0 shows that the copied record does not lead
    // back to it.
    EXPECT_EQ(read_prg_rom(reinterpret_cast<const Console*>(stored.data()), 0), 0);
}

TEST(GameMemory, SoundCodeRangesIncludeBothEnds)
{
    EXPECT_TRUE(SOUND_CODE_EFFECTS.contains(0x8100));
    EXPECT_TRUE(SOUND_CODE_EFFECTS.contains(0x823D));
    EXPECT_FALSE(SOUND_CODE_EFFECTS.contains(0x80FF));
    EXPECT_FALSE(SOUND_CODE_EFFECTS.contains(0x823E));
    EXPECT_TRUE(SOUND_CODE_SHARED.contains(0x86A0));
    EXPECT_TRUE(SOUND_CODE_SHARED.contains(0x86F2));
    EXPECT_FALSE(SOUND_CODE_SHARED.contains(0x86F3));
}

} // namespace
