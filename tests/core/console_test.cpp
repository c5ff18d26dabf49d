/*
 * Exercises the console record through its bus and checks the results in the record's own fields.
 * Most tests boot a cartridge with load_rom, which hands back the image and the console together
 * because the console keeps pointing into that image. The record also holds pointers to itself, so
 * the tests of loading and copying check where these lead as well as the plain data. The audio
 * test passes its findings through file-level variables that its hook functions fill.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/console.h"
#include "core/mapper.h"
#include "tests/support/test_cart.h"

namespace {

// An empty image means the cart keeps the one it has from the spec. A given image has to be in
// place before boot, which loads it.
TestCart load_rom(const RomSpec& spec, std::vector<uint8_t> image = {})
{
    TestCart cart(spec);
    if (!image.empty())
        cart.image = std::move(image);
    // A fatal assertion is not possible in a function that returns a value, so a failed boot is
    // recorded and the test goes on.
    EXPECT_TRUE(cart.boot());
    return cart;
}

TEST(Console, FreshRecordHoldsFFInRamAlsoAfterLoad)
{
    ConsolePtr fresh(create());
    for (uint8_t b : fresh->ram)
        ASSERT_EQ(b, 0xFF);
    // The exact size is pinned because stored copies are raw bytes of this length; a layout change
    // that alters it shows up here.
    EXPECT_EQ(record_size(), 84560u);

    TestCart l = load_rom(RomSpec{});
    for (int a = 0; a < 0x800; ++a)
        ASSERT_EQ(bus_read(l.console.get(), uint16_t(a)), 0xFF);
}

TEST(Console, LoadSetsResetStateFromTheResetVector)
{
    RomSpec spec;
    auto image = build_rom(spec);
    set_vectors(image, spec, 0xE123);
    TestCart l = load_rom(spec, image);
    Console* c = l.console.get();
    EXPECT_EQ(c->pc, 0xE123);
    EXPECT_EQ(c->sp, 0xFD);
    EXPECT_EQ(c->flag_i, 1);
    EXPECT_EQ(c->cycles, 0u);
    EXPECT_EQ(c->vram_increment, 1);
    // The owner fields point back at this very record, which is why copy_in has to set them anew
    // in another one.
    EXPECT_EQ(c->bus_owner, c);
    EXPECT_EQ(c->ppu_owner, c);
    EXPECT_EQ(c->map.mmc3.owner, c);
}

TEST(Console, LoadRefusesBadImages)
{
    struct Case {
        const char* name;
        RomSpec spec;
        int trim;        // bytes cut from the end
        bool bad_magic;
    };
    RomSpec mapper3;
    mapper3.mapper = 3;
    RomSpec mapper5;
    mapper5.mapper = 5;
    RomSpec no_prg;
    no_prg.prg_banks = 0;
    // Each case departs from a loadable image in a single respect, so a refusal can be laid to
    // that one cause.
    const Case cases[] = {
        {"one byte short", RomSpec{}, 1, false},
        {"bad signature", RomSpec{}, 0, true},
        {"mapper 3", mapper3, 0, false},
        {"mapper 5", mapper5, 0, false},
        {"no PRG ROM", no_prg, 0, false},
    };
    for (const Case& k : cases) {
        auto image = build_rom(k.spec);
        image.resize(image.size() - k.trim);
        if (k.bad_magic)
            image[3] = 0;
        // A new console for each image, so no state from an earlier attempt can influence the
        // result.
        ConsolePtr c(create());
        EXPECT_FALSE(load(c.get(), image.data(), image.size())) << k.name;
    }
    ConsolePtr c(create());
    // The signature is right but the data ends inside the 16-byte header, so the length alone has
    // to cause the refusal.
    const uint8_t tiny[8] = {'N', 'E', 'S', 0x1A};
    EXPECT_FALSE(load(c.get(), tiny, sizeof tiny));
}

TEST(Console, LoadAcceptsTrainerAndExactLength)
{
    RomSpec spec;
    spec.trainer = true;
    auto image = build_rom(spec);
    set_vectors(image, spec, 0xF000);
    TestCart l = load_rom(spec, image);
    // The 16-byte header and the 512-byte trainer put PRG at 528, and CHR follows two 16 KiB banks
    // later at 33296.
    EXPECT_EQ(l.console->prg_offset, 528u);
    EXPECT_EQ(l.console->chr_offset, 528u + 2 * 16384);
    EXPECT_EQ(l.console->pc, 0xF000);
}

TEST(Console, RamMirrorsEvery2K)
{
    TestCart l = load_rom(RomSpec{});
    Console* c = l.console.get();
    for (uint16_t mirror : {0x0800, 0x1000, 0x1800}) {
        // The values written are 0x08, 0x10 and 0x18, and 0x5A goes in between, so a byte left
        // over from an earlier pass cannot satisfy the check. Both directions are tried.
        bus_write(c, mirror, uint8_t(mirror >> 8));
        EXPECT_EQ(bus_read(c, 0x0000), uint8_t(mirror >> 8));
        bus_write(c, 0x0000, 0x5A);
        EXPECT_EQ(bus_read(c, mirror), 0x5A);
    }
}

TEST(Console, ControllerShiftsOutButtonsThenZeros)
{
    TestCart l = load_rom(RomSpec{});
    Console* c = l.console.get();
    c->pad1_buttons = BUTTON_A | BUTTON_START | BUTTON_LEFT | BUTTON_RIGHT;
    bus_write(c, 0x4016, 1);
    bus_write(c, 0x4016, 0);
    // The buttons come out as A, B, Select, Start, Up, Down, Left, Right. Every read shifts the
    // port on by one, so the ninth value and the read after the loop lie past the last button.
    const uint8_t expected[9] = {1, 0, 0, 1, 0, 0, 1, 1, 0};
    for (uint8_t e : expected)
        EXPECT_EQ(bus_read(c, 0x4016), e);
    EXPECT_EQ(bus_read(c, 0x4016), 0);

    // Strobe held high: every read reports the live A button.
    bus_write(c, 0x4016, 1);
    EXPECT_EQ(bus_read(c, 0x4016), 1);
    EXPECT_EQ(bus_read(c, 0x4016), 1);
    c->pad1_buttons = 0;
    EXPECT_EQ(bus_read(c, 0x4016), 0);

    // Port 2 is independent of port 1.
    c->pad2_buttons = BUTTON_B;
    bus_write(c, 0x4016, 1);
    // The one strobe through $4016 latches both ports; $4017 then gives A, not pressed, followed
    // by B.
    bus_write(c, 0x4016, 0);
    EXPECT_EQ(bus_read(c, 0x4017), 0);
    EXPECT_EQ(bus_read(c, 0x4017), 1);
}

TEST(Console, SpriteDmaCopiesAPageAndStalls)
{
    TestCart l = load_rom(RomSpec{});
    Console* c = l.console.get();
    for (int i = 0; i < 256; ++i)
        c->ram[0x200 + i] = uint8_t(i);
    // A start address other than 0 shows the wrap: source byte 0 lands in oam[4], byte 252 in
    // oam[0] and byte 255 in oam[3]. After 256 steps the address is back at 4.
    c->oam_addr = 4;
    c->cycles = 100;
    bus_write(c, 0x4014, 0x02);
    EXPECT_EQ(c->stall, 513);
    EXPECT_EQ(c->last_write, 0x02);
    EXPECT_EQ(c->oam_addr, 4);
    EXPECT_EQ(c->oam[4], 0);
    EXPECT_EQ(c->oam[3], 255);

    // A start on an odd cycle costs one more than the 513 from cycle 100. The stall is replaced,
    // not added to what the first copy left.
    c->cycles = 101;
    bus_write(c, 0x4014, 0x02);
    EXPECT_EQ(c->stall, 514);
}

// The hooks are plain functions without captures, so what they receive is kept here for the test
// to compare.
void* hook_unit;
uint64_t hook_cycle;
uint16_t hook_address, hook_pc;
uint8_t hook_value, hook_x;
int hook_writes;

void record_write(void* unit, uint64_t cycle, uint16_t address, uint8_t value, uint16_t pc, uint8_t x)
{
    hook_unit = unit;
    hook_cycle = cycle;
    hook_address = address;
    hook_value = value;
    hook_pc = pc;
    hook_x = x;
    ++hook_writes;
}

// The result mixes both arguments, so a wrong cycle or a wrong unit pointer would change the value
// read from $4015.
uint8_t report_status(void* unit, uint64_t cycle) { return uint8_t(cycle + *static_cast<int*>(unit)); }

TEST(Console, AudioRegistersGoToTheHooksWithTheirUnit)
{
    TestCart l = load_rom(RomSpec{}), other = load_rom(RomSpec{});
    Console* c = l.console.get();
    // Without hooks, writes are dropped and $4015 reads 0.
    hook_writes = 0;
    bus_write(c, 0x4000, 1);
    EXPECT_EQ(bus_read(c, 0x4015), 0);

    int unit = 3;
    set_audio_hooks(c, record_write, report_status, &unit);
    // Cycle, program counter and X get distinct values so that each hook argument can be traced to
    // its own field.
    c->cycles = 1234;
    c->pc = 0x8150;
    c->x = 4;
    bus_write(c, 0x4003, 0x77);
    EXPECT_EQ(hook_writes, 1);
    EXPECT_EQ(hook_unit, &unit);
    EXPECT_EQ(hook_cycle, 1234u);
    EXPECT_EQ(hook_address, 0x4003);
    EXPECT_EQ(hook_value, 0x77);
    EXPECT_EQ(hook_pc, 0x8150);
    EXPECT_EQ(hook_x, 4);
    for (uint16_t a : {0x4015, 0x4017, 0x4013})
        bus_write(c, a, 0);
    EXPECT_EQ(hook_writes, 4);
    // $4014, $4016 and $4018-$401F never reach the audio unit.
    for (uint16_t a : {0x4014, 0x4016, 0x4018, 0x401F})
        bus_write(c, a, 0);
    EXPECT_EQ(hook_writes, 4);
    // 1234 + 3 = 1237, of which the low byte, 213, is what the bus returns.
    EXPECT_EQ(bus_read(c, 0x4015), uint8_t(1234 + 3));

    // The hooks belong to the one Console they were set on.
    Console* d = other.console.get();
    bus_write(d, 0x4000, 1);
    EXPECT_EQ(hook_writes, 4);
    EXPECT_EQ(bus_read(d, 0x4015), 0);
}

TEST(Console, CopyOutClearsPointersAndCopyInKeepsTheLiveRom)
{
    TestCart a = load_rom(RomSpec{});
    TestCart b = load_rom(RomSpec{});
    // The two carts are otherwise alike, so this byte is what proves that the contents moved
    // across.
    a.console->ram[0x10] = 0x42;
    std::vector<uint8_t> stored(record_size());
    copy_out(a.console.get(), stored.data());
    const auto* copy = reinterpret_cast<const Console*>(stored.data());
    // The pointers are null in the stored bytes, so a stored record carries no addresses from the
    // process that wrote it.
    EXPECT_EQ(copy->bus_owner, nullptr);
    EXPECT_EQ(copy->ppu_owner, nullptr);
    EXPECT_EQ(copy->rom, nullptr);
    EXPECT_EQ(copy->map.mmc3.owner, nullptr);

    copy_in(b.console.get(), stored.data());
    Console* c = b.console.get();
    // Both images hold the same data, so the comparison is by address: the record must keep
    // pointing at its own cart's image, not the source's.
    EXPECT_EQ(c->rom, b.image.data());
    EXPECT_EQ(c->bus_owner, c);
    EXPECT_EQ(c->ppu_owner, c);
    EXPECT_EQ(c->map.mmc3.owner, c);
    EXPECT_EQ(c->ram[0x10], 0x42);
}

TEST(Console, NametableArrangements)
{
    TestCart l = load_rom(RomSpec{});
    Console* c = l.console.get();
    struct Case {
        int32_t arrangement;
        uint16_t address;
        int index;
    };
    // The index is a 1 KiB table number times 0x400 plus the offset within the table. Horizontally
    // arranged, $2405 folds onto the first table at 0x005 and $2805 falls in the second at 0x405;
    // vertically it is the other way round.
    const Case cases[] = {
        {ARRANGE_SINGLE_LOWER, 0x2C05, 0x005}, {ARRANGE_SINGLE_UPPER, 0x2005, 0x405},
        {ARRANGE_HORIZONTAL, 0x2405, 0x005},   {ARRANGE_HORIZONTAL, 0x2805, 0x405},
        {ARRANGE_VERTICAL, 0x2405, 0x405},     {ARRANGE_VERTICAL, 0x2805, 0x005},
        {ARRANGE_FOUR_SCREEN, 0x2C05, 0xC05},
    };
    for (const Case& k : cases) {
        c->arrangement = k.arrangement;
        EXPECT_EQ(nametable_index(c, k.address), k.index) << k.arrangement << " " << k.address;
    }
}

} // namespace

namespace {

// A record copied in from a file can hold any bytes: whatever they are,
// cartridge accesses stay inside the loaded image and the record.
TEST(Console, CopyInOfArbitraryBytesKeepsCartridgeAccessInBounds)
{
    // A fixed seed gives the same junk on every run, so a failure can be repeated. The sequence
    // runs on across the mappers.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after very few
        // steps.
        return uint8_t(seed >> 24);
    };
    for (int mapper : {0, 1, 2, 4}) {
        RomSpec spec;
        spec.mapper = mapper;
        // The images are kept small so that junk bank numbers easily point past their end. Mapper
        // 2 has no CHR ROM here, which covers the cartridge's CHR RAM as well.
        spec.prg_banks = mapper == 0 ? 1 : 4;
        spec.chr_banks = mapper == 2 ? 0 : 2;
        TestCart l = load_rom(spec);
        Console* c = l.console.get();
        std::vector<uint8_t> junk(record_size());
        for (int round = 0; round < 20; ++round) {
            for (uint8_t& b : junk)
                b = next();
            copy_in(c, junk.data());
            // The mapper number and the ROM pointer stay those of the live cartridge, whatever the
            // junk holds in their place.
            EXPECT_EQ(c->mapper, mapper);
            EXPECT_EQ(c->rom, l.image.data());
            for (uint32_t a = 0; a < 0x2000; a += 7)
                cartridge_read(c, uint16_t(a));
            // The counter is wider than an address because a 16-bit one would wrap and never pass
            // 0xFFFF. The values read are ignored; the point is that no access strays outside.
            for (uint32_t a = 0x4020; a <= 0xFFFF; a += 13)
                cartridge_read(c, uint16_t(a));
            // Register writes with junk values recompute windows from junk registers.
            for (int w = 0; w < 64; ++w) {
                cartridge_write(c, uint16_t(0x8000 | (next() << 8) | next()), next());
                // This stride gives $8000, $9FFF, $BFFE, $DFFD and $FFFC, at least one read in
                // each 8 KiB window. The stride of 0x3FF below likewise reaches each 1 KiB window
                // of the pattern tables.
                for (uint32_t a = 0x8000; a <= 0xFFFF; a += 0x1FFF)
                    cartridge_read(c, uint16_t(a));
                for (uint32_t a = 0; a < 0x2000; a += 0x3FF)
                    cartridge_read(c, uint16_t(a));
            }
        }
    }
}

} // namespace
