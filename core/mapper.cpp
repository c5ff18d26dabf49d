/*
 * Turns CPU and pattern-table addresses into cartridge ROM or RAM bytes for four board types,
 * chosen by `c->mapper`. Banking is kept as byte offsets, the windows: on the boards that bank, a
 * write at $8000 or above can move them, and a read adds the low address bits to one of them.
 * Reads check no bounds, so bank numbers are wrapped when a window is computed. `mapper_setup`
 * fills the registers and ends in `mapper_refresh`, which needs the Console's bank counts set
 * beforehand.
 */
#include "core/mapper.h"

#include <cstring>

namespace {

// Bank numbers beyond the ROM wrap modulo its size, so a register value can
// never point a window outside the image.
// Register values are taken as unsigned so that whatever a stored record holds
// still lands on a bank.
int32_t prg_bank_offset(const Console* c, uint32_t bank, int32_t bank_size)
{
    // Two 16 KiB banks count as four of 8 KiB, so bank 6 wraps to 2 and gives 16384. A single 16
    // KiB bank holds no 32 KiB bank: the count is then zero, and the test below avoids a modulo by
    // zero.
    uint32_t banks = uint32_t(c->prg_banks * 16384 / bank_size);
    return banks > 0 ? int32_t(bank % banks) * bank_size : 0;
}

// A cartridge without CHR ROM has its 8 KiB of CHR RAM instead.
int32_t chr_bank_offset(const Console* c, uint32_t bank, int32_t bank_size)
{
    // One 8 KiB ROM bank counts as eight of 1 KiB, so bank 9 wraps to 1 and gives 1024.
    uint32_t banks = uint32_t((c->chr_banks ? c->chr_banks * 8192 : CHR_RAM_SIZE) / bank_size);
    return int32_t(bank % banks) * bank_size;
}

// Offsets count from the start of the PRG or CHR data and are not checked here, so callers must
// keep them inside that data.
uint8_t prg_byte(const Console* c, int32_t offset) { return c->rom[c->prg_offset + offset]; }
uint8_t chr_byte(const Console* c, int32_t offset) { return c->rom[c->chr_offset + offset]; }

// ---- Mapper 0 ----

uint8_t nrom_read(Console* c, uint16_t address)
{
    NromState& m = c->map.nrom;
    if (address < 0x2000)
        return m.chr_is_ram ? m.chr_ram[address] : chr_byte(c, address);
    if (address < 0x8000)
        return 0;
    // A 16 KiB ROM has both windows at 0, so $C000 reads the same byte as $8000.
    int32_t window = address < 0xC000 ? m.prg_window_8000 : m.prg_window_c000;
    return prg_byte(c, window + (address & 0x3FFF));
}

void nrom_write(Console* c, uint16_t address, uint8_t value)
{
    NromState& m = c->map.nrom;
    if (address < 0x2000 && m.chr_is_ram)
        m.chr_ram[address] = value;
}

// ---- Mapper 1 ----

void mmc1_set_arrangement(Console* c, uint8_t control)
{
    static const int32_t by_bits[4] = {ARRANGE_SINGLE_LOWER, ARRANGE_SINGLE_UPPER, ARRANGE_VERTICAL,
                                       ARRANGE_HORIZONTAL};
    c->arrangement = by_bits[control & 3];
}

void mmc1_chr_windows(Console* c)
{
    Mmc1State& m = c->map.mmc1;
    // In mode 1 each register picks its own 4 KiB half. Otherwise `chr_bank0` alone picks 8 KiB
    // and loses its low bit: with 32 KiB of CHR ROM, 5 becomes bank 2, giving windows 16384 and
    // 20480.
    if (m.chr_mode == 1) {
        m.chr_window[0] = chr_bank_offset(c, m.chr_bank0, 4096);
        m.chr_window[1] = chr_bank_offset(c, m.chr_bank1, 4096);
    } else {
        m.chr_window[0] = chr_bank_offset(c, uint32_t(m.chr_bank0) >> 1, 8192);
        m.chr_window[1] = m.chr_window[0] + 4096;
    }
}

void mmc1_windows(Console* c)
{
    Mmc1State& m = c->map.mmc1;
    mmc1_chr_windows(c);
    int32_t last = (c->prg_banks - 1) * 16384;
    // Modes 0 and 1 move both halves together: with eight 16 KiB banks, `prg_bank` 5 gives 65536
    // and 81920. Mode 2 pins the first bank at $8000 and switches $C000; mode 3 switches $8000 and
    // pins the last bank at $C000.
    switch (m.prg_mode) {
    case 0:
    case 1:
        m.prg_window[0] = prg_bank_offset(c, uint32_t(m.prg_bank) >> 1, 32768);
        // A 16 KiB ROM has no 32 KiB bank: both halves show the one bank.
        m.prg_window[1] = c->prg_banks >= 2 ? m.prg_window[0] + 16384 : m.prg_window[0];
        break;
    case 2:
        m.prg_window[0] = 0;
        m.prg_window[1] = prg_bank_offset(c, m.prg_bank, 16384);
        break;
    default:
        m.prg_window[0] = prg_bank_offset(c, m.prg_bank, 16384);
        m.prg_window[1] = last;
        break;
    }
}

uint8_t mmc1_read(Console* c, uint16_t address)
{
    Mmc1State& m = c->map.mmc1;
    if (address < 0x2000) {
        // CHR RAM is indexed directly, past the windows. `mmc1_write` and `chr_page` do the same,
        // and the three must agree.
        if (m.chr_is_ram)
            return m.chr_ram[address];
        return chr_byte(c, m.chr_window[(address >> 12) & 1] + (address & 0xFFF));
    }
    if (address < 0x6000)
        return 0;
    if (address < 0x8000)
        return m.prg_ram[address & 0x1FFF];
    return prg_byte(c, m.prg_window[(address >> 14) & 1] + (address & 0x3FFF));
}

void mmc1_write(Console* c, uint16_t address, uint8_t value)
{
    Mmc1State& m = c->map.mmc1;
    if (address < 0x2000) {
        if (m.chr_is_ram)
            m.chr_ram[address] = value;
        return;
    }
    if (address < 0x6000)
        return;
    if (address < 0x8000) {
        m.prg_ram[address & 0x1FFF] = value;
        return;
    }
    // Bit 7 drops a half-entered value and forces PRG mode 3, which puts the last bank back at
    // $C000. The bank registers and the other control bits keep their values.
    if (value & 0x80) {
        m.shift = 0;
        m.shift_count = 0;
        m.control |= 0x0C;
        mmc1_set_arrangement(c, m.control);
        m.prg_mode = 3;
        m.chr_mode = (m.control >> 4) & 1;
        mmc1_chr_windows(c);
        m.prg_window[0] = prg_bank_offset(c, uint32_t(m.prg_bank), 16384);
        m.prg_window[1] = (c->prg_banks - 1) * 16384;
        return;
    }
    // A value arrives one bit per write, lowest first, entering at bit 4 and moving down. Writing
    // 1, 0, 1, 0, 0 leaves 16, 8, 20, 10 and then 5; the fifth write finds the count at 4 and
    // stores the result.
    m.shift = static_cast<uint8_t>((m.shift >> 1) | ((value & 1) << 4));
    // A stored count outside 0..4 completes the write at once instead of
    // counting towards overflow.
    if (unsigned(m.shift_count) < 4) {
        ++m.shift_count;
        return;
    }
    uint8_t data = m.shift;
    m.shift = 0;
    m.shift_count = 0;
    // Only the address of the completing write picks the register: $A000 gives case 1, $E000 case
    // 3.
    switch ((address >> 13) & 3) {
    case 0:
        m.control = data;
        mmc1_set_arrangement(c, data);
        m.prg_mode = (data >> 2) & 3;
        m.chr_mode = (data >> 4) & 1;
        break;
    case 1: m.chr_bank0 = data; break;
    case 2: m.chr_bank1 = data; break;
    default: m.prg_bank = data & 0x0F; break;
    }
    mmc1_windows(c);
}

// ---- Mapper 2 ----

uint8_t uxrom_read(Console* c, uint16_t address)
{
    UxromState& m = c->map.uxrom;
    if (address < 0x2000)
        return m.chr_ram[address];
    if (address < 0x8000)
        return 0;
    int32_t window = address < 0xC000 ? m.prg_window_8000 : m.prg_window_c000;
    return prg_byte(c, window + (address & 0x3FFF));
}

void uxrom_write(Console* c, uint16_t address, uint8_t value)
{
    UxromState& m = c->map.uxrom;
    if (address < 0x2000)
        m.chr_ram[address] = value;
    else if (address >= 0x8000)
        m.prg_window_8000 = prg_bank_offset(c, value, 16384);
}

// ---- Mapper 4 ----

void mmc3_windows(Console* c)
{
    Mmc3State& m = c->map.mmc3;
    // Registers 0 and 1 each show an even bank and its odd neighbour, so 5 gives banks 4 and 5.
    // Registers 2 to 5 each show a single 1 KiB bank.
    const uint8_t* r = m.bank;
    // Windows wrap within CHR ROM (or RAM) here, so a read needs no bounds check.
    int32_t pairs[4] = {chr_bank_offset(c, r[0] & 0xFE, 1024), chr_bank_offset(c, r[0] | 1, 1024),
                        chr_bank_offset(c, r[1] & 0xFE, 1024), chr_bank_offset(c, r[1] | 1, 1024)};
    int32_t singles[4] = {chr_bank_offset(c, r[2], 1024), chr_bank_offset(c, r[3], 1024),
                          chr_bank_offset(c, r[4], 1024), chr_bank_offset(c, r[5], 1024)};
    int32_t* low = m.chr_mode ? singles : pairs;
    int32_t* high = m.chr_mode ? pairs : singles;
    for (int i = 0; i < 4; ++i) {
        m.chr_window[i] = low[i];
        m.chr_window[4 + i] = high[i];
    }
    // In a 128 KiB ROM the last two 8 KiB banks start at 114688 and 122880. `prg_mode` swaps
    // register 6 and the second-last bank between $8000 and $C000; $A000 and $E000 are unaffected
    // by it.
    int32_t second_last = c->prg_banks * 16384 - 16384;
    int32_t bank6 = prg_bank_offset(c, r[6], 8192);
    m.prg_window[0] = m.prg_mode ? second_last : bank6;
    m.prg_window[1] = prg_bank_offset(c, r[7], 8192);
    m.prg_window[2] = m.prg_mode ? bank6 : second_last;
    m.prg_window[3] = c->prg_banks * 16384 - 8192;
}

uint8_t mmc3_read(Console* c, uint16_t address)
{
    Mmc3State& m = c->map.mmc3;
    if (address < 0x2000) {
        // Unlike on the MMC1, CHR RAM is banked here too, so writes must go through the same
        // windows as reads.
        int32_t offset = mmc3_chr_offset(c, address);
        return m.chr_is_ram ? m.chr_ram[offset] : chr_byte(c, offset);
    }
    if (address < 0x6000)
        return 0;
    if (address < 0x8000)
        return m.prg_ram[address & 0x1FFF];
    return mmc3_prg_byte(c, address);
}

void mmc3_write(Console* c, uint16_t address, uint8_t value)
{
    Mmc3State& m = c->map.mmc3;
    if (address < 0x2000) {
        if (m.chr_is_ram)
            m.chr_ram[mmc3_chr_offset(c, address)] = value;
        return;
    }
    if (address < 0x6000)
        return;
    if (address < 0x8000) {
        m.prg_ram[address & 0x1FFF] = value;
        return;
    }
    bool odd = address & 1;
    switch ((address >> 13) & 3) {
    case 0: // $8000-$9FFF
        if (odd) {
            m.bank[m.selected & 7] = value;
        } else {
            m.selected = value & 7;
            m.prg_mode = (value >> 6) & 1;
            m.chr_mode = (value >> 7) & 1;
        }
        // Needed after the even write as well, since it can change both modes without touching a
        // bank register.
        mmc3_windows(c);
        break;
    case 1: // $A000-$BFFF
        if (!odd && c->arrangement != ARRANGE_FOUR_SCREEN)
            c->arrangement = (value & 1) ? ARRANGE_HORIZONTAL : ARRANGE_VERTICAL;
        break;
    case 2: // $C000-$DFFF
        // A zero counter makes the next `mmc3_clock` reload from the latch. Writing the latch
        // alone leaves a count in progress undisturbed.
        if (odd)
            m.irq_counter = 0;
        else
            m.irq_latch = value;
        break;
    default: // $E000-$FFFF
        m.irq_enabled = odd;
        break;
    }
}

} // namespace

void mapper_refresh(Console* c)
{
    bool chr_is_ram = c->chr_banks == 0;
    switch (c->mapper) {
    case 0:
        c->map.nrom.prg_window_8000 = 0;
        c->map.nrom.prg_window_c000 = c->prg_banks >= 2 ? 16384 : 0;
        c->map.nrom.chr_is_ram = chr_is_ram;
        break;
    case 1:
        c->map.mmc1.chr_is_ram = chr_is_ram;
        mmc1_windows(c);
        break;
    case 2:
        // The window is this board's only record of its bank, so it is turned back into a bank
        // number and wrapped: 49160 gives bank 3, which in a two-bank ROM becomes bank 1 at 16384.
        // The unsigned cast lets a negative value wrap too.
        c->map.uxrom.prg_window_8000 = prg_bank_offset(c, uint32_t(c->map.uxrom.prg_window_8000) / 16384, 16384);
        c->map.uxrom.prg_window_c000 = (c->prg_banks - 1) * 16384;
        break;
    case 4:
        c->map.mmc3.chr_is_ram = chr_is_ram;
        mmc3_windows(c);
        break;
    default:
        break;
    }
}

bool mapper_setup(Console* c)
{
    switch (c->mapper) {
    case 0:
        c->map.nrom.owner = c;
        break;
    case 1: {
        Mmc1State& m = c->map.mmc1;
        m.owner = c;
        m.shift = 0;
        m.shift_count = 0;
        m.control = 0;
        // Windows follow the decoded modes, not `control`, so the last bank is at $C000 from the
        // start although `control` is 0.
        m.prg_mode = 3;
        m.chr_mode = 0;
        m.chr_bank0 = m.chr_bank1 = m.prg_bank = 0;
        break;
    }
    case 2:
        c->map.uxrom.owner = c;
        c->map.uxrom.prg_window_8000 = 0;
        break;
    case 4: {
        Mmc3State& m = c->map.mmc3;
        // With both modes 0, these values show the first 8 KiB of CHR in order and the first two 8
        // KiB PRG banks at $8000 and $A000.
        static const uint8_t power_on[8] = {0, 2, 4, 5, 6, 7, 0, 1};
        m.owner = c;
        m.selected = 0;
        m.prg_mode = 0;
        m.chr_mode = 0;
        m.irq_enabled = 0;
        std::memcpy(m.bank, power_on, sizeof power_on);
        m.irq_counter = 0;
        m.irq_latch = 0;
        break;
    }
    default:
        return false;
    }
    mapper_refresh(c);
    return true;
}

uint8_t mapper_read(Console* c, uint16_t address)
{
    switch (c->mapper) {
    case 0: return nrom_read(c, address);
    case 1: return mmc1_read(c, address);
    case 2: return uxrom_read(c, address);
    case 4: return mmc3_read(c, address);
    default: return 0;
    }
}

const uint8_t* chr_page(const Console* c, int page)
{
    // What a cartridge without a supported mapper shows: zeros, as its reads give.
    static const uint8_t no_data[1024] = {};
    int32_t start = (page & 7) * 1024;
    switch (c->mapper) {
    case 0: return c->map.nrom.chr_is_ram ? c->map.nrom.chr_ram + start : c->rom + c->chr_offset + start;
    case 1: {
        const Mmc1State& m = c->map.mmc1;
        if (m.chr_is_ram)
            return m.chr_ram + start;
        // Page 6 lies in the second 4 KiB window, 2048 bytes in.
        return c->rom + c->chr_offset + m.chr_window[(page >> 2) & 1] + (start & 0xFFF);
    }
    case 2: return c->map.uxrom.chr_ram + start;
    case 4: {
        const Mmc3State& m = c->map.mmc3;
        // Each window is exactly one page here, so `start` is not added.
        int32_t window = m.chr_window[page & 7];
        return m.chr_is_ram ? m.chr_ram + window : c->rom + c->chr_offset + window;
    }
    default: return no_data;
    }
}

void cartridge_write(Console* c, uint16_t address, uint8_t value)
{
    switch (c->mapper) {
    case 0: nrom_write(c, address, value); break;
    case 1: mmc1_write(c, address, value); break;
    case 2: uxrom_write(c, address, value); break;
    case 4: mmc3_write(c, address, value); break;
    default: break;
    }
}

void mmc3_clock(Console* c)
{
    Mmc3State& m = c->map.mmc3;
    // Reloading takes a clock of its own: from zero with a latch of 3, the clocks give 3, 2, 1, 0,
    // and the fourth requests the interrupt if `irq_enabled` is set and `flag_i` is clear.
    if (m.irq_counter == 0) {
        m.irq_counter = m.irq_latch;
        return;
    }
    if (--m.irq_counter == 0 && m.irq_enabled && !c->flag_i)
        c->pending_interrupt = INTERRUPT_IRQ;
}
