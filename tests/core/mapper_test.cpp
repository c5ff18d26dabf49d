#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/console.h"
#include "core/mapper.h"
#include "tests/support/test_cart.h"

namespace {

// A cartridge whose every PRG 8 KiB bank and CHR 1 KiB bank starts with its
// own number, so a read tells which bank a window points at.
struct Cart : TestCart {
    explicit Cart(RomSpec s) : TestCart(s)
    {
        for (int b = 0; b < spec.prg_banks * 2; ++b)
            image[prg_at(spec, size_t(b) * 8192)] = uint8_t(b);
        for (int b = 0; b < spec.chr_banks * 8; ++b)
            image[chr_at(spec, size_t(b) * 1024)] = uint8_t(b);
        EXPECT_TRUE(boot());
    }
};

RomSpec mmc3(int prg_banks = 8, int chr_banks = 8)
{
    RomSpec s;
    s.mapper = 4;
    s.prg_banks = prg_banks;
    s.chr_banks = chr_banks;
    return s;
}

TEST(Mmc3, WindowsInBothModes)
{
    Cart cart(mmc3());
    Console* c = cart.get();
    const uint8_t regs[8] = {10, 20, 3, 4, 5, 6, 7, 9};
    for (int r = 0; r < 8; ++r) {
        cartridge_write(c, 0x8000, uint8_t(r));
        cartridge_write(c, 0x8001, regs[r]);
    }
    // 16 PRG banks of 8 KiB; the last two are fixed at $C000/$E000 in mode 0.
    const uint8_t prg_mode0[4] = {7, 9, 14, 15};
    const uint8_t prg_mode1[4] = {14, 9, 7, 15};
    const uint8_t chr_mode0[8] = {10, 11, 20, 21, 3, 4, 5, 6};
    const uint8_t chr_mode1[8] = {3, 4, 5, 6, 10, 11, 20, 21};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cartridge_read(c, uint16_t(0x8000 + i * 0x2000)), prg_mode0[i]) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(cartridge_read(c, uint16_t(i * 0x400)), chr_mode0[i]) << i;

    cartridge_write(c, 0x8000, 0xC0); // PRG mode 1, CHR mode 1
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cartridge_read(c, uint16_t(0x8000 + i * 0x2000)), prg_mode1[i]) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(cartridge_read(c, uint16_t(i * 0x400)), chr_mode1[i]) << i;
}

TEST(Mmc3, BankNumbersBeyondTheRomWrap)
{
    Cart cart(mmc3(2, 1)); // 4 PRG banks of 8 KiB, 8 CHR banks of 1 KiB
    Console* c = cart.get();
    cartridge_write(c, 0x8000, 6);
    cartridge_write(c, 0x8001, 0xFF);
    EXPECT_EQ(cartridge_read(c, 0x8000), 3);
    cartridge_write(c, 0x8000, 2);
    cartridge_write(c, 0x8001, 0xF9);
    EXPECT_EQ(cartridge_read(c, 0x1000), 1);
}

TEST(Mmc3, PrgRamAndArrangement)
{
    Cart cart(mmc3());
    Console* c = cart.get();
    cartridge_write(c, 0x6000, 0x12);
    cartridge_write(c, 0x7FFF, 0x34);
    EXPECT_EQ(cartridge_read(c, 0x6000), 0x12);
    EXPECT_EQ(cartridge_read(c, 0x7FFF), 0x34);
    EXPECT_EQ(cartridge_read(c, 0x5000), 0);

    cartridge_write(c, 0xA000, 1);
    EXPECT_EQ(c->arrangement, ARRANGE_HORIZONTAL);
    cartridge_write(c, 0xA000, 0);
    EXPECT_EQ(c->arrangement, ARRANGE_VERTICAL);

    RomSpec four = mmc3();
    four.four_screen = true;
    Cart four_screen(four);
    cartridge_write(four_screen.get(), 0xA000, 1);
    EXPECT_EQ(four_screen->arrangement, ARRANGE_FOUR_SCREEN);
}

// Counts clocks until the IRQ becomes pending, up to a limit.
int clocks_until_irq(Console* c, int limit)
{
    for (int n = 1; n <= limit; ++n) {
        mmc3_clock(c);
        if (c->pending_interrupt == INTERRUPT_IRQ)
            return n;
    }
    return 0;
}

TEST(Mmc3, IrqCounter)
{
    Cart cart(mmc3());
    Console* c = cart.get();
    c->flag_i = 0;
    cartridge_write(c, 0xC000, 3); // latch
    cartridge_write(c, 0xC001, 0); // reload on the next clock
    cartridge_write(c, 0xE001, 0); // enable
    EXPECT_EQ(clocks_until_irq(c, 10), 4);
    c->pending_interrupt = INTERRUPT_NONE;
    EXPECT_EQ(clocks_until_irq(c, 10), 4);

    // An IRQ that finds I set is lost, not held.
    c->pending_interrupt = INTERRUPT_NONE;
    c->flag_i = 1;
    EXPECT_EQ(clocks_until_irq(c, 4), 0);
    c->flag_i = 0;
    EXPECT_EQ(clocks_until_irq(c, 10), 4);

    // Disabled: the counter runs but raises nothing.
    c->pending_interrupt = INTERRUPT_NONE;
    cartridge_write(c, 0xE000, 0);
    EXPECT_EQ(clocks_until_irq(c, 10), 0);

    // Latch 0 never fires.
    cartridge_write(c, 0xE001, 0);
    cartridge_write(c, 0xC000, 0);
    cartridge_write(c, 0xC001, 0);
    EXPECT_EQ(clocks_until_irq(c, 50), 0);
}

TEST(Mmc1, SerialWritesSelectPrgBankAndResetRestarts)
{
    RomSpec spec;
    spec.mapper = 1;
    spec.prg_banks = 4;
    Cart cart(spec);
    Console* c = cart.get();
    // Bank numbers in 16 KiB units are 2x the 8 KiB marker.
    EXPECT_EQ(cartridge_read(c, 0x8000), 0);
    EXPECT_EQ(cartridge_read(c, 0xC000), 6);

    for (uint8_t bit : {1, 0, 0, 0, 0})
        cartridge_write(c, 0xE000, bit);
    EXPECT_EQ(cartridge_read(c, 0x8000), 2);
    EXPECT_EQ(cartridge_read(c, 0xC000), 6);

    // A reset between bits restarts the count: only the last five count.
    cartridge_write(c, 0xE000, 1);
    cartridge_write(c, 0xE000, 1);
    cartridge_write(c, 0xE000, 0x80);
    for (uint8_t bit : {0, 1, 0, 0, 0})
        cartridge_write(c, 0xE000, bit);
    EXPECT_EQ(cartridge_read(c, 0x8000), 4);

    // Control: vertical arrangement, 32 KiB PRG mode.
    for (uint8_t bit : {0, 1, 0, 0, 0}) // control = 2
        cartridge_write(c, 0x8000, bit);
    EXPECT_EQ(c->arrangement, ARRANGE_VERTICAL);
    EXPECT_EQ(cartridge_read(c, 0x8000), 4); // (bank 2 >> 1) x 32 KiB
    EXPECT_EQ(cartridge_read(c, 0xC000), 6);

    cartridge_write(c, 0x6123, 0x99);
    EXPECT_EQ(cartridge_read(c, 0x6123), 0x99);
}

TEST(Mmc1, SmallRomAndStoredCountsStayInBounds)
{
    // One 16 KiB bank and CHR RAM: the image ends where PRG ends.
    RomSpec spec;
    spec.mapper = 1;
    spec.prg_banks = 1;
    spec.chr_banks = 0;
    Cart cart(spec);
    Console* c = cart.get();
    for (uint8_t bit : {0, 0, 0, 0, 0}) // control 0: 32 KiB mode
        cartridge_write(c, 0x8000, bit);
    EXPECT_EQ(cartridge_read(c, 0x8000), 0);
    EXPECT_EQ(cartridge_read(c, 0xC000), 0) << "the one bank shows in both halves";
    EXPECT_EQ(cartridge_read(c, 0xE000), 1);

    // A count a stored record left beyond the fifth bit ends the write at once.
    for (int32_t count : {INT32_MAX, 5, -1}) {
        c->map.mmc1.shift_count = count;
        c->map.mmc1.shift = 0;
        cartridge_write(c, 0x8000, 1); // control = $10: 4 KiB CHR mode
        EXPECT_EQ(c->map.mmc1.shift_count, 0) << count;
        EXPECT_EQ(c->map.mmc1.chr_mode, 1) << count;
    }
}

TEST(Uxrom, WriteSelectsBankModuloTheRom)
{
    RomSpec spec;
    spec.mapper = 2;
    spec.prg_banks = 4;
    spec.chr_banks = 0;
    Cart cart(spec);
    Console* c = cart.get();
    EXPECT_EQ(cartridge_read(c, 0xC000), 6);
    cartridge_write(c, 0x8000, 9);
    EXPECT_EQ(cartridge_read(c, 0x8000), 2);
    EXPECT_EQ(cartridge_read(c, 0xC000), 6);
    cartridge_write(c, 0x0010, 0x55);
    EXPECT_EQ(cartridge_read(c, 0x0010), 0x55);
}

TEST(Nrom, MirrorsOneBankAndKeepsChrRomReadOnly)
{
    RomSpec spec;
    spec.mapper = 0;
    spec.prg_banks = 1;
    Cart cart(spec);
    Console* c = cart.get();
    cart.image[prg_at(spec, 0x1234)] = 0xAB;
    EXPECT_EQ(cartridge_read(c, 0x9234), 0xAB);
    EXPECT_EQ(cartridge_read(c, 0xD234), 0xAB);
    cart.image[chr_at(spec, 0x10)] = 0x77;
    cartridge_write(c, 0x0010, 0x55);
    EXPECT_EQ(cartridge_read(c, 0x0010), 0x77);
}

} // namespace
