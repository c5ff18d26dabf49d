// The PPU run in batches against the PPU run dot by dot: from every dot of
// every line of a frame where anything happens, a batch ends exactly there,
// the CPU writes a register (a scroll change, a rendering switch, a pattern
// table or CHR bank change, the MMC3 counter, the left columns and palette)
// or nothing, and the next batch runs to the end of the line. Both must
// leave the same record, the same palette entries and the same frame-end
// signal. A batch edge one dot off shows here even where no cartridge
// happens to put a write, and so does a line drawn whole from its first
// dot that differs from the same line drawn dot by dot.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "core/console.h"
#include "core/mapper.h"
#include "core/ppu.h"
#include "tests/support/test_cart.h"

namespace {

constexpr int DOTS_PER_LINE = 341;

// Both layers on with every kind of sprite, fine X scroll, the MMC3 IRQ
// armed and pseudo-random pictures, nametables and sprites.
struct Scene : TestCart {
    explicit Scene(bool bg_table_high)
    {
        std::mt19937 random(7);
        for (size_t a = 0; a < 0x2000; ++a)
            image[chr_at(spec, a)] = uint8_t(random() & random());
        EXPECT_TRUE(boot());
        Console* c = get();
        for (uint8_t& b : c->nametable)
            b = uint8_t(random());
        for (int i = 0; i < 32; ++i)
            c->palette[i] = uint8_t(random() & 0x3F);
        for (int i = 0; i < 256; ++i)
            c->oam[i] = uint8_t(random());
        // Sprite 0 where the background is mostly opaque, and a crowd of
        // ten on one band of lines.
        c->oam[0] = 100;
        c->oam[3] = 120;
        for (int i = 1; i <= 10; ++i) {
            c->oam[i * 4] = uint8_t(40 + i);
            c->oam[i * 4 + 3] = uint8_t(i * 23);
        }
        ppu_write_register(c, 0x2000, bg_table_high ? 0x18 : 0x08);
        ppu_write_register(c, 0x2001, 0x1E);
        ppu_write_register(c, 0x2005, 0x2D);
        ppu_write_register(c, 0x2005, 0x5B);
        cartridge_write(c, 0xC000, 7);
        cartridge_write(c, 0xC001, 0);
        cartridge_write(c, 0xE001, 0);
    }
};

using Write = std::function<void(Console*)>;

void reference_dots(Console* c, int dots, bool& done)
{
    for (int i = 0; i < dots; ++i)
        ppu_dot(c, done);
}

bool same_entries(const Console* a, const Console* b)
{
    return std::memcmp(ppu_palette_entry_frame(a), ppu_palette_entry_frame(b), FRAME_WIDTH * FRAME_HEIGHT) == 0;
}

// For every dot of every line from the pre-render line to the start of
// vertical blank: a batch to that dot, the write, a batch to the end of the
// line; the same dot by dot. (With flicker removed the line list lives
// outside the record, where copies of the record cannot bring it back; the
// identity test covers that mode.)
void compare_every_dot(bool bg_table_high, const Write& write)
{
    Scene scene(bg_table_high);
    Console* line_start = scene.get();
    bool ignored = false;
    // A whole frame first, so that every register holds rendered values.
    reference_dots(line_start, 262 * DOTS_PER_LINE, ignored);
    while (line_start->scanline != 261 || line_start->dot != 0)
        ppu_dot(line_start, ignored);

    ConsolePtr fast(create()), slow(create());
    int mismatches = 0;
    for (int line_index = 0; line_index < 243 && mismatches < 5; ++line_index) {
        int line = line_start->scanline;
        for (int dot = 0; dot < DOTS_PER_LINE && mismatches < 5; ++dot) {
            int rest = DOTS_PER_LINE - dot;
            std::memcpy(fast.get(), line_start, CONSOLE_SIZE);
            bool fast_done = false;
            ppu_run(fast.get(), uint32_t(dot), fast_done);
            write(fast.get());
            ppu_run(fast.get(), uint32_t(rest), fast_done);

            std::memcpy(slow.get(), line_start, CONSOLE_SIZE);
            bool slow_done = false;
            reference_dots(slow.get(), dot, slow_done);
            write(slow.get());
            reference_dots(slow.get(), rest, slow_done);

            bool same = same_record(fast.get(), slow.get()) && fast_done == slow_done &&
                        same_entries(fast.get(), slow.get());
            if (!same) {
                ++mismatches;
                ADD_FAILURE() << "batch edge and write at line " << line << " dot " << dot;
            }
        }
        reference_dots(line_start, DOTS_PER_LINE, ignored);
    }
    EXPECT_EQ(line_start->scanline, 242) << "the walk covers the frame up to vertical blank";
}

// A line drawn whole in one batch against the same line dot by dot, at
// every fine X scroll and at coarse scrolls that put the line's last two
// tiles in one attribute quadrant and in two, with the left columns shown,
// hidden and half hidden: the record after its last pixel and at its end.
TEST(PpuBatches, WholeLinesAtEveryScrollAndLeftColumnSetting)
{
    ConsolePtr fast(create()), slow(create());
    for (int scroll = 0; scroll < 256; scroll += 5) {
        for (uint8_t mask : {uint8_t(0x1E), uint8_t(0x18), uint8_t(0x1A), uint8_t(0x1C), uint8_t(0x08)}) {
            Scene scene(scroll & 1);
            Console* c = scene.get();
            ppu_write_register(c, 0x2005, uint8_t(scroll));
            ppu_write_register(c, 0x2005, 0x5B);
            ppu_write_register(c, 0x2001, mask);
            bool ignored = false;
            reference_dots(c, 262 * DOTS_PER_LINE, ignored);
            while (c->scanline != 0 || c->dot != 0)
                ppu_dot(c, ignored);
            for (int line = 0; line < 240; ++line) {
                std::memcpy(fast.get(), c, CONSOLE_SIZE);
                std::memcpy(slow.get(), c, CONSOLE_SIZE);
                bool fast_done = false, slow_done = false;
                for (int part : {256, DOTS_PER_LINE - 256}) {
                    ppu_run(fast.get(), uint32_t(part), fast_done);
                    reference_dots(slow.get(), part, slow_done);
                    ASSERT_TRUE(same_record(fast.get(), slow.get()) &&
                                same_entries(fast.get(), slow.get()))
                        << "scroll " << scroll << " mask " << int(mask) << " line " << line << " after " << part;
                }
                reference_dots(c, DOTS_PER_LINE, ignored);
            }
        }
    }
}

TEST(PpuBatches, BatchEdgeAloneAtEveryDot)
{
    compare_every_dot(true, [](Console*) {});
    compare_every_dot(false, [](Console*) {});
}

TEST(PpuBatches, ScrollChangeAtEveryDot)
{
    compare_every_dot(true, [](Console* c) {
        ppu_write_register(c, 0x2005, 0x13);
        ppu_write_register(c, 0x2005, 0x22);
        ppu_write_register(c, 0x2006, 0x25);
        ppu_write_register(c, 0x2006, 0x47);
    });
}

TEST(PpuBatches, RenderingSwitchAtEveryDot)
{
    compare_every_dot(false, [](Console* c) {
        // Off when on and on when off, the left columns clipped the other way.
        ppu_write_register(c, 0x2001, c->show_bg ? 0x02 : 0x1E ^ (c->show_bg_left << 1));
    });
}

TEST(PpuBatches, PatternSourceChangeAtEveryDot)
{
    compare_every_dot(true, [](Console* c) {
        // The other background and sprite tables, 8x16 sprites, and a new
        // CHR bank; the MMC3 clock moves to the other dot.
        ppu_write_register(c, 0x2000, uint8_t((c->bg_table ? 0x00 : 0x18) | (c->sprite_8x16 ? 0 : 0x20)));
        cartridge_write(c, 0x8000, 2);
        cartridge_write(c, 0x8001, 5);
    });
}

TEST(PpuBatches, Mmc3CounterWritesAtEveryDot)
{
    compare_every_dot(false, [](Console* c) {
        // A new latch, the counter reloaded at its next clock, and the IRQ
        // switched the other way.
        cartridge_write(c, 0xC000, uint8_t(c->map.mmc3.irq_latch + 3));
        cartridge_write(c, 0xC001, 0);
        cartridge_write(c, c->map.mmc3.irq_enabled ? 0xE000 : 0xE001, 0);
    });
}

TEST(PpuBatches, LeftColumnsAndPaletteAtEveryDot)
{
    compare_every_dot(true, [](Console* c) {
        // Both left columns hidden, or both shown, and a colour of the
        // background and one of the sprites changed.
        ppu_write_register(c, 0x2001, c->show_bg_left ? 0x18 : 0x1E);
        ppu_write_register(c, 0x2006, 0x3F);
        ppu_write_register(c, 0x2006, 0x05);
        ppu_write_register(c, 0x2007, uint8_t(c->palette[5] + 7));
        ppu_write_register(c, 0x2006, 0x3F);
        ppu_write_register(c, 0x2006, 0x11);
        ppu_write_register(c, 0x2007, uint8_t(c->palette[17] + 9));
    });
}

} // namespace
