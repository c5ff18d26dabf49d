#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "core/console.h"
#include "core/cpu.h"
#include "core/ppu.h"
#include "tests/support/test_cart.h"

namespace {

RomSpec arranged(bool vertical)
{
    RomSpec spec;
    spec.vertical = vertical;
    return spec;
}

// A loaded MMC3 Console with 8 KiB of CHR ROM that the test fills in place.
struct Rig : TestCart {
    Console* c = nullptr;

    explicit Rig(bool vertical = false, std::vector<uint8_t> program = {}) : TestCart(arranged(vertical))
    {
        if (!program.empty()) {
            // The program runs from $E000, the fixed last bank; NMI and IRQ
            // handlers at the offsets the program's first bytes do not use.
            size_t last = size_t(spec.prg_banks) * 16384 - 8192;
            for (size_t i = 0; i < program.size(); ++i)
                image[prg_at(spec, last + i)] = program[i];
        }
        EXPECT_TRUE(boot());
        c = get();
    }

    // Pattern memory at $0000-$1FFF (identity-mapped by the MMC3's power-on banks).
    uint8_t& chr(size_t address) { return image[chr_at(spec, address)]; }

    void set_tile(unsigned base, unsigned tile, const uint8_t lo[8], const uint8_t hi[8])
    {
        for (unsigned r = 0; r < 8; ++r) {
            chr(base + tile * 16 + r) = lo[r];
            chr(base + tile * 16 + r + 8) = hi[r];
        }
    }

    void write(uint16_t reg, uint8_t value) { bus_write(c, reg, value); }
    uint8_t read(uint16_t reg) { return bus_read(c, reg); }

    void set_address(uint16_t a)
    {
        read(0x2002);
        write(0x2006, uint8_t(a >> 8));
        write(0x2006, uint8_t(a));
    }

    void vram_fill(uint16_t a, const std::vector<uint8_t>& bytes)
    {
        set_address(a);
        for (uint8_t b : bytes)
            write(0x2007, b);
    }

    // Dots until the PPU reports the start of vertical blank.
    long run_to_vblank()
    {
        long dots = 0;
        bool done = false;
        while (!done) {
            ppu_dot(c, done);
            ++dots;
            if (dots > 200000)
                return -1;
        }
        return dots;
    }

    // Runs from vblank through one complete picture to the next vblank.
    void render_frame() { run_to_vblank(); }

    uint8_t pixel(int x, int y) const { return c->index_frame[y * 256 + x]; }
    uint8_t entry(int x, int y) const { return ppu_palette_entry_frame(c)[y * 256 + x]; }

    void hide_all_sprites()
    {
        for (int i = 0; i < 64; ++i)
            c->oam[i * 4] = 0xF0;
    }

    void set_sprite(int slot, uint8_t y, uint8_t tile, uint8_t attr, uint8_t x)
    {
        uint8_t* s = &c->oam[slot * 4];
        s[0] = y;
        s[1] = tile;
        s[2] = attr;
        s[3] = x;
    }

    // Distinct palette bytes so the index frame tells which entry a pixel used.
    void distinct_palette()
    {
        std::vector<uint8_t> p(32);
        for (int i = 0; i < 32; ++i)
            p[i] = uint8_t(0x20 + ((i & 3) ? i : i & 0x0F)); // $3F10 etc. share $3F00's byte
        vram_fill(0x3F00, p);
    }
};

const uint8_t SOLID[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const uint8_t EMPTY[8] = {};

TEST(Ppu, FrameLengthAlternatesWithRenderingOnAndNotOff)
{
    Rig r;
    ASSERT_GT(r.run_to_vblank(), 0);
    std::vector<long> off;
    for (int i = 0; i < 4; ++i)
        off.push_back(r.run_to_vblank());
    EXPECT_EQ(off, (std::vector<long>{89342, 89342, 89342, 89342}));

    r.write(0x2001, 0x18);
    std::vector<long> on;
    for (int i = 0; i < 4; ++i)
        on.push_back(r.run_to_vblank());
    long first = on[0];
    ASSERT_TRUE(first == 89342 || first == 89341);
    long second = first == 89342 ? 89341 : 89342;
    EXPECT_EQ(on, (std::vector<long>{first, second, first, second}));
}

TEST(Ppu, DataReadsAreBufferedExceptPalette)
{
    Rig r;
    r.vram_fill(0x2005, {0x11, 0x22, 0x33});
    r.vram_fill(0x2F10, {0x77});
    r.vram_fill(0x3F10, {0x2A});
    r.chr(0x0123) = 0x5C;

    r.c->read_buffer = 0x99;
    r.set_address(0x2005);
    EXPECT_EQ(r.read(0x2007), 0x99) << "first read after setting the address is the stale buffer";
    EXPECT_EQ(r.read(0x2007), 0x11);
    EXPECT_EQ(r.read(0x2007), 0x22);

    r.set_address(0x0123);
    r.read(0x2007);
    EXPECT_EQ(r.read(0x2007), 0x5C) << "pattern data through the buffer";

    r.set_address(0x3F00);
    EXPECT_EQ(r.read(0x2007), 0x2A) << "$3F10 writes the byte $3F00 reads, returned at once";
    EXPECT_EQ(r.c->read_buffer, 0x00) << "buffer takes the nametable byte at $2F00";
    r.set_address(0x3F10);
    r.read(0x2007);
    EXPECT_EQ(r.c->read_buffer, 0x77) << "buffer takes the nametable byte at $2F10";

    // The other mirrored entries, and a non-mirrored one that must stay separate.
    r.vram_fill(0x3F14, {0x05});
    r.vram_fill(0x3F04, {0x06});
    r.vram_fill(0x3F11, {0x07});
    r.vram_fill(0x3F01, {0x08});
    r.set_address(0x3F14);
    EXPECT_EQ(r.read(0x2007), 0x06);
    r.set_address(0x3F11);
    EXPECT_EQ(r.read(0x2007), 0x07);
}

TEST(Ppu, IncrementOf32AndNametableMirroring)
{
    Rig r(true); // vertical: $2800 mirrors $2000
    r.write(0x2000, 0x04);
    r.vram_fill(0x2000, {1, 2, 3});
    EXPECT_EQ(r.c->nametable[0], 1);
    EXPECT_EQ(r.c->nametable[32], 2);
    EXPECT_EQ(r.c->nametable[64], 3);
    r.write(0x2000, 0x00);
    r.set_address(0x2800);
    r.read(0x2007);
    EXPECT_EQ(r.read(0x2007), 1);
    r.set_address(0x3000); // $3000-$3EFF mirror $2000-$2EFF
    r.read(0x2007);
    EXPECT_EQ(r.read(0x2007), 1);
}

TEST(Ppu, StatusReadClearsVblankAndTheToggle)
{
    Rig r;
    r.write(0x2000, 0x00);
    r.run_to_vblank();
    r.c->last_write = 0x00;
    r.write(0x2003, 0x1B); // last written value shows in the low 5 bits
    uint8_t first = r.read(0x2002);
    EXPECT_EQ(first, 0x80 | 0x1B);
    EXPECT_EQ(r.read(0x2002) & 0x80, 0);

    // $2005 once, $2002, $2005 again: both writes are first writes.
    r.write(0x2005, 0x7D);
    r.read(0x2002);
    r.write(0x2005, 0x13);
    EXPECT_EQ(r.c->fine_x, 0x13 & 7);
    EXPECT_EQ(r.c->t & 0x1F, 0x13 >> 3);
    EXPECT_EQ(r.c->t & 0x7000, 0) << "fine Y untouched: no second write happened";
    EXPECT_EQ(r.c->w, 1);

    // Vblank and the flags are cleared at the pre-render line.
    r.c->sprite0_hit = 1;
    r.c->sprite_overflow = 1;
    r.c->vblank = 1;
    bool done = false;
    while (!(r.c->scanline == 261 && r.c->dot == 1))
        ppu_dot(r.c, done);
    EXPECT_EQ(r.read(0x2002) & 0xE0, 0);
}

TEST(Ppu, NmiAtVblankOnlyWhenEnabled)
{
    Rig r;
    r.run_to_vblank();
    r.c->pending_interrupt = INTERRUPT_NONE;
    r.write(0x2000, 0x80);
    EXPECT_EQ(r.c->pending_interrupt, INTERRUPT_NONE) << "enabling during vblank raises nothing";
    r.run_to_vblank();
    EXPECT_EQ(r.c->scanline, 241);
    EXPECT_EQ(r.c->dot, 1);
    EXPECT_EQ(r.c->pending_interrupt, INTERRUPT_NMI);

    r.c->pending_interrupt = INTERRUPT_NONE;
    r.write(0x2000, 0x00);
    r.run_to_vblank();
    EXPECT_EQ(r.c->pending_interrupt, INTERRUPT_NONE);
}

// Pixel value (0-3) of column px, row py of tile n in the test pattern set.
int test_pattern(unsigned n, unsigned px, unsigned py) { return int((n * 5 + px * 3 + py * 7 + (px * py)) & 3); }

TEST(Ppu, ScrolledBackgroundMatchesAReferenceModel)
{
    Rig r(true); // vertical arrangement: nametables $2000 and $2400 side by side
    for (unsigned n = 0; n < 256; ++n) {
        uint8_t lo[8] = {}, hi[8] = {};
        for (unsigned py = 0; py < 8; ++py)
            for (unsigned px = 0; px < 8; ++px) {
                int p = test_pattern(n, px, py);
                lo[py] |= uint8_t((p & 1) << (7 - px));
                hi[py] |= uint8_t(((p >> 1) & 1) << (7 - px));
            }
        r.set_tile(0x1000, n, lo, hi);
    }
    std::mt19937 rng(7);
    for (int table = 0; table < 2; ++table) {
        std::vector<uint8_t> bytes(1024);
        for (auto& b : bytes)
            b = uint8_t(rng());
        r.vram_fill(uint16_t(0x2000 + table * 0x400), bytes);
    }
    r.distinct_palette();
    r.hide_all_sprites();

    const int scroll_x = 100 + 13, scroll_y = 21;
    r.run_to_vblank();
    r.write(0x2000, 0x10 | 0x00); // background table $1000, nametable $2000
    r.read(0x2002);
    r.write(0x2005, uint8_t(scroll_x));
    r.write(0x2005, uint8_t(scroll_y));
    r.write(0x2001, 0x0A); // background on, left 8 shown
    r.render_frame();

    auto nt = [&](int table, int offset) { return r.c->nametable[table * 0x400 + offset]; };
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 256; ++x) {
            int wx = (x + scroll_x) % 512;
            int wy = y + scroll_y;
            if (wy >= 240)
                wy -= 240; // coarse Y 29 wraps into the next (mirrored) table
            int table = wx / 256;
            int tx = wx % 256;
            int tile = nt(table, (wy / 8) * 32 + tx / 8);
            int at = nt(table, 0x3C0 + (wy / 32) * 8 + tx / 32);
            int quadrant = ((wy / 16) & 1) * 4 + ((tx / 16) & 1) * 2;
            int pal = (at >> quadrant) & 3;
            int p = test_pattern(unsigned(tile), unsigned(tx % 8), unsigned(wy % 8));
            int expected_entry = p ? pal * 4 + p : 0;
            ASSERT_EQ(r.entry(x, y), expected_entry) << "at " << x << "," << y;
            ASSERT_EQ(r.pixel(x, y), 0x20 + expected_entry) << "at " << x << "," << y;
        }
    }
}

TEST(Ppu, LeftColumnsClippedToColour3FWithBothLeftFlagsClear)
{
    Rig r;
    r.set_tile(0, 0, SOLID, SOLID);
    r.distinct_palette();
    r.set_sprite(0, 20, 0, 0, 0);
    r.run_to_vblank();
    r.write(0x2001, 0x18);
    r.render_frame();
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(r.pixel(x, y), 0x3F);
            ASSERT_EQ(r.entry(x, y), 0);
        }
        ASSERT_EQ(r.entry(8, y), 3) << "background colour 3 of palette 0 from x = 8 on";
    }
    // One flag alone un-clips that layer only: sprite pixels reach column 0,
    // the background stays hidden (backdrop) there.
    r.write(0x2001, 0x18 | 0x04);
    r.render_frame();
    EXPECT_EQ(r.entry(0, 21), 16 + 3);
    EXPECT_EQ(r.entry(0, 100), 0);
}

struct SpriteCase {
    const char* name;
    uint8_t attr;
    bool tall;
    int bg_layer;  // 0 none, else background drawn opaque
    // (column, row within the sprite) -> expected entry
    int col, row, expected;
};

TEST(Ppu, SpritePriorityFlipsAndTallSprites)
{
    // Tile 2 (8x8, and the top of 8x16 pair 2/3): only the top-left pixel, colour 1.
    // Tile 3 (bottom half): only its bottom-right pixel, colour 2.
    uint8_t top_left[8] = {0x80}, none[8] = {};
    uint8_t bottom_right_hi[8] = {0, 0, 0, 0, 0, 0, 0, 0x01};
    const SpriteCase cases[] = {
        {"plain top-left", 0x00, false, 0, 0, 0, 17},
        {"palette 2", 0x02, false, 0, 0, 0, 16 + 8 + 1},
        {"h-flip moves it right", 0x40, false, 0, 7, 0, 17},
        {"h-flip clears the left", 0x40, false, 0, 0, 0, 0},
        {"v-flip moves it down", 0x80, false, 0, 0, 7, 17},
        {"hv-flip", 0xC0, false, 0, 7, 7, 17},
        {"in front of background", 0x00, false, 1, 0, 0, 17},
        {"behind background", 0x20, false, 1, 0, 0, 1 * 4 + 3},
        {"behind but background transparent", 0x20, false, 0, 0, 0, 17},
        {"8x16 top", 0x00, true, 0, 0, 0, 17},
        {"8x16 bottom", 0x00, true, 0, 7, 15, 18},
        {"8x16 v-flip swaps halves", 0x80, true, 0, 7, 0, 18},
        {"8x16 v-flip top lands at bottom", 0x80, true, 0, 0, 15, 17},
        {"8x16 hv-flip", 0xC0, true, 0, 0, 0, 18},
    };
    for (const SpriteCase& k : cases) {
        SCOPED_TRACE(k.name);
        Rig r;
        // 8x8 sprites use table $0000; 8x16 tile 3 uses table $1000 (tile bit 0), pair 2/3.
        r.set_tile(0x0000, 2, top_left, none);
        r.set_tile(0x1000, 2, top_left, none);
        r.set_tile(0x1000, 3, none, bottom_right_hi);
        // Background tile 1 solid colour 3, attribute palette 1 everywhere.
        r.set_tile(0x0000, 1, SOLID, SOLID);
        std::vector<uint8_t> names(960, uint8_t(k.bg_layer ? 1 : 0)), attrs(64, 0x55);
        r.vram_fill(0x2000, names);
        r.vram_fill(0x23C0, attrs);
        r.distinct_palette();
        r.hide_all_sprites();
        r.set_sprite(5, 60, k.tall ? 3 : 2, k.attr, 100);
        r.run_to_vblank();
        r.write(0x2000, k.tall ? 0x20 : 0x00);
        r.read(0x2002);
        r.write(0x2005, 0);
        r.write(0x2005, 0);
        r.write(0x2001, 0x1E);
        r.render_frame();
        // Sprite Y 60 is drawn from line 61.
        EXPECT_EQ(r.entry(100 + k.col, 61 + k.row), k.expected);
        EXPECT_EQ(r.pixel(100 + k.col, 61 + k.row), 0x20 + k.expected);
        EXPECT_EQ(r.entry(100, 60), k.bg_layer ? 7 : 0) << "nothing above the sprite";
    }
}

TEST(Ppu, SpriteVerticalRangeAndHiddenY)
{
    Rig r;
    r.set_tile(0, 4, SOLID, EMPTY);
    r.hide_all_sprites();
    r.set_sprite(0, 0, 4, 0, 40);   // lines 1-8
    r.set_sprite(1, 239, 4, 0, 80); // never drawn
    r.set_sprite(2, 250, 4, 0, 120);
    r.run_to_vblank();
    r.write(0x2001, 0x10);
    r.render_frame();
    EXPECT_EQ(r.entry(40, 0), 0);
    for (int y = 1; y <= 8; ++y)
        EXPECT_EQ(r.entry(40, y), 17) << y;
    EXPECT_EQ(r.entry(40, 9), 0);
    for (int y = 0; y < 240; ++y) {
        ASSERT_EQ(r.entry(80, y), 0);
        ASSERT_EQ(r.entry(120, y), 0);
    }
}

TEST(Ppu, ScanlineZeroShowsNoSprites)
{
    // An 8x16 sprite still in range at line 239 must not spill onto line 0.
    Rig r;
    for (size_t a = 0; a < 0x2000; ++a)
        r.chr(a) = 0xFF;
    r.hide_all_sprites();
    r.set_sprite(0, 230, 0, 0, 100);
    r.run_to_vblank();
    r.write(0x2000, 0x20);
    r.write(0x2001, 0x10);
    r.render_frame();
    r.render_frame();
    EXPECT_EQ(r.entry(100, 239), 16 + 3);
    for (int x = 0; x < 256; ++x)
        ASSERT_EQ(r.entry(x, 0), 0) << x;
}

void nine_sprites_on_one_line(Rig& r)
{
    r.set_tile(0, 4, SOLID, EMPTY);
    r.hide_all_sprites();
    for (int i = 0; i < 9; ++i)
        r.set_sprite(i * 3, 100, 4, 0, uint8_t(20 + i * 20));
    r.run_to_vblank();
    r.write(0x2001, 0x10);
    r.render_frame();
}

TEST(Ppu, NinthSpriteDroppedWithOverflow)
{
    Rig r;
    nine_sprites_on_one_line(r);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.entry(20 + i * 20, 101), 17) << i;
    EXPECT_EQ(r.entry(20 + 8 * 20, 101), 0);
    EXPECT_EQ(r.read(0x2002) & 0x20, 0x20);
}

TEST(Ppu, NinthSpriteDrawnWithFlickerRemoved)
{
    Rig r;
    ppu_set_no_flicker(r.c, true);
    nine_sprites_on_one_line(r);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(r.entry(20 + i * 20, 101), 17) << i;
    EXPECT_EQ(r.c->line_count, 0) << "line list emptied at the pre-render line";
    EXPECT_EQ(r.read(0x2002) & 0x20, 0x20);
}

TEST(Ppu, EightSpritesOnALineSetNoOverflow)
{
    Rig r;
    r.set_tile(0, 4, SOLID, EMPTY);
    r.hide_all_sprites();
    for (int i = 0; i < 8; ++i)
        r.set_sprite(i, 100, 4, 0, uint8_t(i * 20));
    r.run_to_vblank();
    r.write(0x2001, 0x10);
    r.render_frame();
    EXPECT_EQ(r.read(0x2002) & 0x20, 0);
}

struct HitCase {
    const char* name;
    uint8_t sprite_x;
    uint8_t mask;
    bool bg_opaque;
    int sprite_slot;
    bool expected;
};

TEST(Ppu, SpriteZeroHitRules)
{
    const HitCase cases[] = {
        {"opaque on opaque", 50, 0x1E, true, 0, true},
        {"transparent background", 50, 0x1E, false, 0, false},
        {"only at x 255", 255, 0x1E, true, 0, false},
        {"x 254 covers 254 and 255", 254, 0x1E, true, 0, true},
        {"left 8 with both flags clear", 0, 0x18, true, 0, false},
        {"left 8 with sprite flag only", 0, 0x1C, true, 0, false},
        {"left 8 with background flag only", 0, 0x1A, true, 0, false},
        {"left 8 with both flags set", 0, 0x1E, true, 0, true},
        {"not slot 0", 50, 0x1E, true, 1, false},
        {"sprites off", 50, 0x0E, true, 0, false},
    };
    for (const HitCase& k : cases) {
        SCOPED_TRACE(k.name);
        Rig r;
        r.set_tile(0, 1, SOLID, EMPTY);
        r.set_tile(0, 4, SOLID, EMPTY);
        std::vector<uint8_t> names(960, uint8_t(k.bg_opaque ? 1 : 0));
        r.vram_fill(0x2000, names);
        r.hide_all_sprites();
        r.set_sprite(k.sprite_slot, 80, 4, 0, k.sprite_x);
        r.run_to_vblank();
        r.read(0x2002);
        r.write(0x2005, 0);
        r.write(0x2005, 0);
        r.write(0x2001, k.mask);
        r.render_frame();
        EXPECT_EQ((r.read(0x2002) & 0x40) != 0, k.expected);
    }
}

// Runs one frame as a game using the MMC3 split would: counter reset and IRQ
// enabled in vertical blank, IRQ acknowledged by disabling it. Returns the
// lines on which the IRQ became pending.
std::vector<int> irq_lines(Rig& r)
{
    r.write(0xC001, 0);
    r.write(0xE001, 0);
    std::vector<int> lines;
    bool done = false;
    while (!done) {
        ppu_dot(r.c, done);
        if (r.c->pending_interrupt == INTERRUPT_IRQ) {
            lines.push_back(r.c->scanline);
            r.c->pending_interrupt = INTERRUPT_NONE;
            r.write(0xE000, 0);
        }
    }
    return lines;
}

TEST(Ppu, Mmc3ClockedOncePerRenderingLineWithBothLayersOn)
{
    Rig r;
    r.c->flag_i = 0;
    r.write(0xC000, 99);
    r.run_to_vblank();
    r.write(0x2001, 0x18);
    // The pre-render line's clock reloads 99; lines 0..98 count it down, so the
    // IRQ comes at the end of line 98, before line 99 is drawn.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(irq_lines(r), (std::vector<int>{98})) << "frame " << i;
    r.write(0xC000, 1);
    EXPECT_EQ(irq_lines(r), (std::vector<int>{0}));

    // Background table $1000 moves the clock to dot 324; still once per line.
    r.write(0xC000, 99);
    r.write(0x2000, 0x10);
    EXPECT_EQ(irq_lines(r), (std::vector<int>{98}));

    for (uint8_t mask : {uint8_t(0x08), uint8_t(0x10), uint8_t(0x00)}) {
        SCOPED_TRACE(int(mask));
        r.write(0x2001, mask);
        r.c->map.mmc3.irq_counter = 50;
        r.write(0xE001, 0);
        bool done = false;
        do
            ppu_dot(r.c, done);
        while (!done);
        EXPECT_EQ(r.c->map.mmc3.irq_counter, 50) << "not clocked unless both layers are on";
        EXPECT_EQ(r.c->pending_interrupt, INTERRUPT_NONE);
    }
}

TEST(Ppu, Mmc3ClockDotFollowsBackgroundTable)
{
    for (uint8_t ctrl : {uint8_t(0x00), uint8_t(0x10)}) {
        Rig r;
        r.write(0xC000, 5);
        r.write(0xC001, 0);
        r.run_to_vblank();
        r.write(0x2000, ctrl);
        r.write(0x2001, 0x18);
        bool done = false;
        int clocked_at = -1;
        uint8_t before = r.c->map.mmc3.irq_counter;
        while (clocked_at < 0) {
            ppu_dot(r.c, done);
            if (r.c->map.mmc3.irq_counter != before)
                clocked_at = r.c->dot;
        }
        EXPECT_EQ(r.c->scanline, 261);
        EXPECT_EQ(clocked_at, ctrl ? 324 : 270);
    }
}

TEST(Ppu, Mmc3IrqOncePerFrameAtTheLatchedLineFromAProgram)
{
    const uint8_t latch = 120;
    std::vector<uint8_t> program = {
        0x78,                   // E000 SEI
        0xA2, 0xFF, 0x9A,       // E001 LDX #$FF; TXS
        0xA9, latch,            // E004 LDA #latch
        0x8D, 0x00, 0xC0,       // E006 STA $C000
        0xA9, 0x80,             // E009 LDA #$80
        0x8D, 0x00, 0x20,       // E00B STA $2000   NMI on
        0x58,                   // E00E CLI
        0x4C, 0x0F, 0xE0,       // E00F JMP $E00F
        0x8D, 0x01, 0xC0,       // E012 NMI: STA $C001  counter reloads at the next clock
        0x8D, 0x01, 0xE0,       // E015 STA $E001       IRQ on
        0xA9, 0x18,             // E018 LDA #$18
        0x8D, 0x01, 0x20,       // E01A STA $2001       both layers on
        0x40,                   // E01D RTI
        0x8D, 0x00, 0xE0,       // E01E IRQ: STA $E000  acknowledge
        0xE6, 0x10,             // E021 INC $10
        0x40,                   // E023 RTI
    };
    Rig r(false, program);
    set_vectors(r.image, r.spec, 0xE000, 0xE012, 0xE01E);
    ASSERT_TRUE(load(r.c, r.image.data(), r.image.size()));

    std::vector<std::vector<int>> frames;
    for (int f = 0; f < 5; ++f) {
        std::vector<int> lines;
        bool done = false;
        while (!done) {
            uint8_t before = r.c->ram[0x10];
            ASSERT_TRUE(step(r.c, done));
            if (r.c->ram[0x10] != before)
                lines.push_back(r.c->scanline);
        }
        frames.push_back(lines);
    }
    // Rendering starts in the first frame's vertical blank; from then on one
    // IRQ per frame, handled in the horizontal blank before line `latch`.
    for (int f = 1; f < 5; ++f)
        EXPECT_EQ(frames[f], (std::vector<int>{latch - 1})) << "frame " << f;
}

TEST(Ppu, StoredRecordWithOutOfRangeFieldsStaysInBounds)
{
    // Save states may hold any bytes; rendering from one must stay within the
    // record and reach the next vertical blank.
    std::mt19937 rng(1234);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Rig r;
        ppu_set_no_flicker(r.c, round % 2 == 1);
        r.set_tile(0, 0, SOLID, SOLID);
        uint8_t* base = reinterpret_cast<uint8_t*>(r.c);
        for (size_t o = offsetof(Console, scanline); o < offsetof(Console, ram); ++o)
            base[o] = uint8_t(rng());
        r.c->show_bg = 1;
        r.c->show_sprites = 1;
        r.c->show_bg_left = uint8_t(rng());
        if (round % 4 == 0) {
            r.c->scanline = int32_t(rng());
            r.c->dot = int32_t(rng());
        }
        for (int i = 0; i < 3; ++i) {
            long dots = r.run_to_vblank();
            ASSERT_GT(dots, 0);
            ASSERT_LE(dots, 2 * 89342);
        }
        for (int i = 0; i < 64; ++i)
            r.write(0x2004, uint8_t(rng()));
        r.read(0x2007);
        r.write(0x2007, 1);
        EXPECT_EQ(r.read(0x2002) & 0x1F, 1);
    }
}

TEST(Ppu, StoredPositionAtTheEndsOfTheIntRangeWrapsBackIntoTheFrame)
{
    const int32_t extremes[] = {INT32_MAX, INT32_MIN, -1, 341, 262};
    for (int32_t line : extremes) {
        for (int32_t dot : extremes) {
            Rig r;
            r.c->show_bg = 1;
            r.c->scanline = line;
            r.c->dot = dot;
            long dots = r.run_to_vblank();
            EXPECT_GT(dots, 0) << line << " " << dot;
            EXPECT_LE(dots, 2 * 89342) << line << " " << dot;
            EXPECT_EQ(r.c->scanline, 241);
        }
    }
}

} // namespace
