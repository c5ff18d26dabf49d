/*
 * Builds one emulated console, loads a cartridge image into it and routes each CPU bus access to
 * RAM, the PPU, the mapper, the pads or the audio hooks. A console comes from create, and load
 * must succeed before its program can run. Accesses that can touch picture state first let the PPU
 * catch up, so it draws the elapsed cycles with the old state. Snapshots are flat copies of
 * Console: copy_out blanks the pointers, and copy_in puts the live ones back.
 */
#include "core/console.h"

#include <cstdlib>
#include <cstring>

#include "core/console_side.h"
#include "core/mapper.h"
#include "core/ppu.h"

namespace {

// Buttons leave lowest bit first: 0x81 reads as 1, six 0s, 1, then 0s. While the strobe is held
// the register reloads on each read, so bit 0 repeats.
uint8_t read_port(Console* c, uint8_t& shift, uint8_t buttons)
{
    if (c->strobe)
        shift = buttons;
    uint8_t bit = shift & 1;
    shift >>= 1;
    return bit;
}

void sprite_dma(Console* c, uint8_t page)
{
    c->last_write = page;
    uint16_t base = static_cast<uint16_t>(page << 8);
    // The OAM index wraps at 256: with oam_addr 0xFC, the fifth byte lands in entry 0.
    for (int i = 0; i < 256; ++i)
        c->oam[static_cast<uint8_t>(c->oam_addr + i)] = bus_read(c, static_cast<uint16_t>(base + i));
    // The copy costs 513 cycles, or 514 when it starts on an odd one.
    c->stall = 513 + static_cast<int32_t>(c->cycles & 1);
}

} // namespace

// Either hook may be null: status then reads 0 and writes are dropped.
void set_audio_hooks(Console* c, ApuWriteHook write, ApuStatusHook status, void* unit)
{
    console_side(c).audio = {write, status, unit};
}

Console* create()
{
    auto* block = static_cast<ConsoleBlock*>(std::calloc(1, sizeof(ConsoleBlock)));
    if (!block)
        return nullptr;
    std::memset(block->console.ram, 0xFF, sizeof block->console.ram);
    // destroy frees this very pointer, so console must stay the first member of ConsoleBlock.
    return &block->console;
}

void destroy(Console* console) { std::free(console); }

bool load(Console* c, const uint8_t* image, size_t length)
{
    if (length < 16 || std::memcmp(image, "NES\x1A", 4) != 0)
        return false;
    int32_t prg_banks = image[4];
    int32_t chr_banks = image[5];
    size_t trainer = (image[6] & 0x04) ? 512 : 0;
    // Two PRG banks and one CHR bank without a trainer need 16 + 32768 + 8192 = 40976 bytes.
    if (length < 16 + trainer + size_t(prg_banks) * 16384 + size_t(chr_banks) * 8192)
        return false;
    // Every board maps its reset vector from PRG ROM; without any there is nothing to run.
    if (prg_banks == 0)
        return false;

    c->arrangement = (image[6] & 0x08) ? ARRANGE_FOUR_SCREEN : (image[6] & 0x01) ? ARRANGE_VERTICAL : ARRANGE_HORIZONTAL;
    c->mapper = static_cast<uint8_t>((image[7] & 0xF0) | (image[6] >> 4));
    c->prg_banks = prg_banks;
    c->chr_banks = chr_banks;
    // The image is borrowed, not copied, so the caller must keep it alive while the console uses
    // it.
    c->rom = image;
    c->prg_offset = static_cast<uint32_t>(16 + trainer);
    c->chr_offset = static_cast<uint32_t>(c->prg_offset + prg_banks * 16384);
    if (!mapper_setup(c))
        return false;

    c->bus_owner = c;
    // Cleared by position, so reordering Console's first fields changes what is reset.
    std::memset(reinterpret_cast<uint8_t*>(c) + 8, 0, 32);

    const uint8_t* prg = image + c->prg_offset;
    // Each case finds CPU address 0xFFFC: 0x1FFC into an 8 KB window at 0xE000, or 0x3FFC into a
    // 16 KB one at 0xC000.
    size_t vector = c->mapper == 4 ? size_t(c->map.mmc3.prg_window[3]) + 0x1FFC
                    : c->mapper == 1 ? size_t(c->map.mmc1.prg_window[1]) + 0x3FFC
                    : c->mapper == 2 ? size_t(c->map.uxrom.prg_window_c000) + 0x3FFC
                                     : size_t(c->map.nrom.prg_window_c000) + 0x3FFC;
    c->pc = static_cast<uint16_t>(prg[vector] | (prg[vector + 1] << 8));
    c->sp = 0xFD;
    c->flag_i = 1;

    // Clears from nametable up to, but not including, ram, so it relies on their declaration
    // order.
    std::memset(reinterpret_cast<uint8_t*>(c) + offsetof(Console, nametable), 0,
                offsetof(Console, ram) - offsetof(Console, nametable));
    c->ppu_owner = c;
    c->vram_increment = 1;
    return true;
}

size_t record_size() { return sizeof(Console); }

void copy_out(const Console* c, void* destination)
{
    std::memcpy(destination, c, sizeof(Console));
    auto* copy = static_cast<Console*>(destination);
    copy->bus_owner = nullptr;
    copy->ppu_owner = nullptr;
    copy->rom = nullptr;
    copy->map.mmc3.owner = nullptr;
}

void copy_in(Console* c, const void* source)
{
    // The cartridge is the one loaded, whatever the copy says about it.
    const uint8_t* rom = c->rom;
    uint32_t prg_offset = c->prg_offset, chr_offset = c->chr_offset;
    int32_t prg_banks = c->prg_banks, chr_banks = c->chr_banks;
    uint8_t mapper = c->mapper;
    std::memcpy(c, source, sizeof(Console));
    c->rom = rom;
    c->prg_offset = prg_offset;
    c->chr_offset = chr_offset;
    c->prg_banks = prg_banks;
    c->chr_banks = chr_banks;
    c->mapper = mapper;
    c->bus_owner = c;
    c->ppu_owner = c;
    c->map.mmc3.owner = c; // every mapper keeps its owner first
    // Runs last, once the cartridge fields and owners are valid again.
    mapper_refresh(c);
}

uint8_t bus_read(Console* c, uint16_t address)
{
    if (address < 0x2000)
        return c->ram[address & 0x7FF];
    if (address < 0x4000) {
        ppu_catch_up(c);
        // Registers repeat every eight bytes: 0x3456 becomes 0x2006.
        return ppu_read_register(c, 0x2000 | (address & 7));
    }
    if (address >= 0x4020)
        return cartridge_read(c, address);
    switch (address) {
    case 0x4015: {
        const AudioBus& audio = console_side(c).audio;
        return audio.status ? audio.status(audio.unit, c->cycles) : 0;
    }
    case 0x4016: return read_port(c, c->pad1_shift, c->pad1_buttons);
    case 0x4017: return read_port(c, c->pad2_shift, c->pad2_buttons);
    default: return 0;
    }
}

void bus_write(Console* c, uint16_t address, uint8_t value)
{
    if (address < 0x2000) {
        c->ram[address & 0x7FF] = value;
    } else if (address < 0x4000) {
        ppu_catch_up(c);
        ppu_write_register(c, 0x2000 | (address & 7), value);
    } else if (address >= 0x4020) {
        // Mapper registers bank CHR, set the mirroring and drive the MMC3
        // counter; PRG RAM below them is nothing to the PPU.
        if (address >= 0x8000)
            ppu_catch_up(c);
        cartridge_write(c, address, value);
    } else if (address == 0x4014) {
        ppu_catch_up(c);
        sprite_dma(c, value);
    } else if (address == 0x4016) {
        c->strobe = value & 1;
        if (c->strobe) {
            c->pad1_shift = c->pad1_buttons;
            c->pad2_shift = c->pad2_buttons;
        }
    } else if (address <= 0x4017) {
        const AudioBus& audio = console_side(c).audio;
        if (audio.write)
            audio.write(audio.unit, c->cycles, address, value, c->pc, c->x);
    }
}
