// The emulated NES as one fixed-layout record.
//
// Save-state files and rewind snapshots hold this record byte for byte, so its
// layout is a file format: every field is pinned by offset below. Bytes not
// named are reserved, zero in a fresh record and carried along by copies.
#pragma once

#include <cstddef>
#include <cstdint>

struct Console;

// Controller button bits, as the game reads them from the ports.
enum : uint8_t {
    BUTTON_A = 0x01,
    BUTTON_B = 0x02,
    BUTTON_SELECT = 0x04,
    BUTTON_START = 0x08,
    BUTTON_UP = 0x10,
    BUTTON_DOWN = 0x20,
    BUTTON_LEFT = 0x40,
    BUTTON_RIGHT = 0x80,
};

// Nametable arrangements.
enum : int32_t {
    ARRANGE_SINGLE_LOWER = 1,
    ARRANGE_SINGLE_UPPER = 2,
    ARRANGE_HORIZONTAL = 3,
    ARRANGE_VERTICAL = 4,
    ARRANGE_FOUR_SCREEN = 5,
};

// Pending interrupt values.
enum : int32_t {
    INTERRUPT_NONE = 0,
    INTERRUPT_NMI = 1,
    INTERRUPT_IRQ = 2,
};

constexpr int CHR_RAM_SIZE = 8192;
constexpr int PRG_RAM_SIZE = 8192;

// Mapper 0 (no banking).
struct NromState {
    Console* owner;
    int32_t prg_window_8000;
    int32_t prg_window_c000;
    uint8_t chr_is_ram;
    uint8_t chr_ram[CHR_RAM_SIZE];
};

// Mapper 1 (MMC1).
struct Mmc1State {
    Console* owner;
    uint8_t shift;
    uint8_t reserved0[3];
    int32_t shift_count;
    uint8_t control;
    uint8_t reserved1[3];
    int32_t prg_mode;
    int32_t chr_mode;
    int32_t chr_bank0;
    int32_t chr_bank1;
    int32_t prg_bank;
    int32_t chr_window[2];
    int32_t prg_window[2];
    uint8_t chr_is_ram;
    uint8_t chr_ram[CHR_RAM_SIZE];
    uint8_t prg_ram[PRG_RAM_SIZE];
};

// Mapper 2 (UxROM).
struct UxromState {
    Console* owner;
    int32_t prg_window_8000;
    int32_t prg_window_c000;
    uint8_t chr_ram[CHR_RAM_SIZE];
};

// Mapper 4 (MMC3), the game's own board.
struct Mmc3State {
    Console* owner;
    int32_t prg_mode;
    int32_t chr_mode;
    uint8_t irq_enabled;
    uint8_t reserved0[3];
    int32_t selected;
    uint8_t bank[8];
    uint8_t irq_counter;
    uint8_t irq_latch;
    uint8_t reserved1[2];
    int32_t chr_window[8];
    int32_t prg_window[4];
    uint8_t prg_ram[PRG_RAM_SIZE];
    uint8_t chr_is_ram;
    uint8_t chr_ram[CHR_RAM_SIZE];
};

constexpr size_t MAPPER_AREA_SIZE = 16472;

// Every variant starts with the owner pointer, so `owner` may be read
// through any of them.
union MapperState {
    NromState nrom;
    Mmc1State mmc1;
    UxromState uxrom;
    Mmc3State mmc3;
    uint8_t raw[MAPPER_AREA_SIZE];
};

constexpr int FRAME_WIDTH = 256;
constexpr int FRAME_HEIGHT = 240;

struct Console {
    // CPU
    Console* bus_owner;
    uint16_t pc;
    uint8_t sp;
    uint8_t a;
    uint8_t x;
    uint8_t y;
    uint8_t flag_c;
    uint8_t flag_z;
    uint8_t flag_i;
    uint8_t flag_d;
    uint8_t flag_v;
    uint8_t flag_n;
    int32_t stall;
    uint64_t cycles;
    int32_t pending_interrupt;
    uint8_t reserved0[4];

    // PPU
    Console* ppu_owner;
    uint8_t nametable[4096];
    uint8_t palette[32];
    uint8_t index_frame[FRAME_WIDTH * FRAME_HEIGHT];
    int32_t scanline;
    int32_t dot;
    uint8_t read_buffer;
    uint8_t last_write;
    uint16_t v;
    uint16_t t;
    uint8_t fine_x;
    uint8_t w;
    uint8_t show_bg_left;
    uint8_t show_sprites_left;
    uint8_t show_bg;
    uint8_t show_sprites;
    uint8_t nt_byte;
    uint8_t at_bits;
    uint8_t at_latch;
    uint8_t reserved1;
    uint16_t at_shift;
    uint8_t pattern_hi;
    uint8_t pattern_lo;
    uint16_t shift_hi;
    uint16_t shift_lo;
    uint16_t vram_increment;
    uint16_t sprite_table;
    uint16_t bg_table;
    uint8_t sprite_8x16;
    uint8_t nmi_enable;
    uint8_t vblank;
    uint8_t sprite_overflow;
    uint8_t sprite0_hit;
    uint8_t odd_frame;
    uint8_t oam_addr;
    uint8_t oam[256];
    uint8_t line_sprites[32];
    uint8_t reserved2[3];
    int32_t line_slots[8];
    int32_t line_count;
    uint8_t reserved3[4];

    // Work RAM; game address $xxxx is ram[$xxxx].
    uint8_t ram[2048];

    // Cartridge
    const uint8_t* rom;
    uint32_t prg_offset;
    uint32_t chr_offset;
    int32_t prg_banks;
    int32_t chr_banks;
    uint8_t reserved4;
    uint8_t mapper;
    uint8_t reserved5[6];

    // Controller ports
    uint8_t pad1_buttons;
    uint8_t pad1_shift;
    uint8_t pad2_buttons;
    uint8_t pad2_shift;
    uint8_t strobe;
    uint8_t reserved6[3];

    MapperState map;
    int32_t arrangement;
    uint8_t reserved7[4];
};

constexpr size_t CONSOLE_SIZE = 84560;

static_assert(sizeof(void*) == 8, "the record layout assumes 64-bit pointers");
static_assert(sizeof(Console) == CONSOLE_SIZE);
static_assert(offsetof(Console, bus_owner) == 0);
static_assert(offsetof(Console, pc) == 8);
static_assert(offsetof(Console, sp) == 10);
static_assert(offsetof(Console, a) == 11);
static_assert(offsetof(Console, x) == 12);
static_assert(offsetof(Console, y) == 13);
static_assert(offsetof(Console, flag_c) == 14);
static_assert(offsetof(Console, flag_z) == 15);
static_assert(offsetof(Console, flag_i) == 16);
static_assert(offsetof(Console, flag_d) == 17);
static_assert(offsetof(Console, flag_v) == 18);
static_assert(offsetof(Console, flag_n) == 19);
static_assert(offsetof(Console, stall) == 20);
static_assert(offsetof(Console, cycles) == 24);
static_assert(offsetof(Console, pending_interrupt) == 32);
static_assert(offsetof(Console, ppu_owner) == 40);
static_assert(offsetof(Console, nametable) == 48);
static_assert(offsetof(Console, palette) == 4144);
static_assert(offsetof(Console, index_frame) == 4176);
static_assert(offsetof(Console, scanline) == 65616);
static_assert(offsetof(Console, dot) == 65620);
static_assert(offsetof(Console, read_buffer) == 65624);
static_assert(offsetof(Console, last_write) == 65625);
static_assert(offsetof(Console, v) == 65626);
static_assert(offsetof(Console, t) == 65628);
static_assert(offsetof(Console, fine_x) == 65630);
static_assert(offsetof(Console, w) == 65631);
static_assert(offsetof(Console, show_bg_left) == 65632);
static_assert(offsetof(Console, show_sprites_left) == 65633);
static_assert(offsetof(Console, show_bg) == 65634);
static_assert(offsetof(Console, show_sprites) == 65635);
static_assert(offsetof(Console, nt_byte) == 65636);
static_assert(offsetof(Console, at_bits) == 65637);
static_assert(offsetof(Console, at_latch) == 65638);
static_assert(offsetof(Console, at_shift) == 65640);
static_assert(offsetof(Console, pattern_hi) == 65642);
static_assert(offsetof(Console, pattern_lo) == 65643);
static_assert(offsetof(Console, shift_hi) == 65644);
static_assert(offsetof(Console, shift_lo) == 65646);
static_assert(offsetof(Console, vram_increment) == 65648);
static_assert(offsetof(Console, sprite_table) == 65650);
static_assert(offsetof(Console, bg_table) == 65652);
static_assert(offsetof(Console, sprite_8x16) == 65654);
static_assert(offsetof(Console, nmi_enable) == 65655);
static_assert(offsetof(Console, vblank) == 65656);
static_assert(offsetof(Console, sprite_overflow) == 65657);
static_assert(offsetof(Console, sprite0_hit) == 65658);
static_assert(offsetof(Console, odd_frame) == 65659);
static_assert(offsetof(Console, oam_addr) == 65660);
static_assert(offsetof(Console, oam) == 65661);
static_assert(offsetof(Console, line_sprites) == 65917);
static_assert(offsetof(Console, line_slots) == 65952);
static_assert(offsetof(Console, line_count) == 65984);
static_assert(offsetof(Console, ram) == 65992);
static_assert(offsetof(Console, rom) == 68040);
static_assert(offsetof(Console, prg_offset) == 68048);
static_assert(offsetof(Console, chr_offset) == 68052);
static_assert(offsetof(Console, prg_banks) == 68056);
static_assert(offsetof(Console, chr_banks) == 68060);
static_assert(offsetof(Console, mapper) == 68065);
static_assert(offsetof(Console, pad1_buttons) == 68072);
static_assert(offsetof(Console, pad1_shift) == 68073);
static_assert(offsetof(Console, pad2_buttons) == 68074);
static_assert(offsetof(Console, pad2_shift) == 68075);
static_assert(offsetof(Console, strobe) == 68076);
static_assert(offsetof(Console, map) == 68080);
static_assert(offsetof(Console, arrangement) == 84552);
static_assert(sizeof(MapperState) == MAPPER_AREA_SIZE);

// Mapper layouts, as absolute offsets within the record.
constexpr size_t MAP = 68080;
static_assert(MAP + offsetof(NromState, prg_window_8000) == 68088);
static_assert(MAP + offsetof(NromState, prg_window_c000) == 68092);
static_assert(MAP + offsetof(NromState, chr_is_ram) == 68096);
static_assert(MAP + offsetof(NromState, chr_ram) == 68097);
static_assert(MAP + offsetof(Mmc1State, shift) == 68088);
static_assert(MAP + offsetof(Mmc1State, shift_count) == 68092);
static_assert(MAP + offsetof(Mmc1State, control) == 68096);
static_assert(MAP + offsetof(Mmc1State, prg_mode) == 68100);
static_assert(MAP + offsetof(Mmc1State, chr_mode) == 68104);
static_assert(MAP + offsetof(Mmc1State, chr_bank0) == 68108);
static_assert(MAP + offsetof(Mmc1State, chr_bank1) == 68112);
static_assert(MAP + offsetof(Mmc1State, prg_bank) == 68116);
static_assert(MAP + offsetof(Mmc1State, chr_window) == 68120);
static_assert(MAP + offsetof(Mmc1State, prg_window) == 68128);
static_assert(MAP + offsetof(Mmc1State, chr_is_ram) == 68136);
static_assert(MAP + offsetof(Mmc1State, chr_ram) == 68137);
static_assert(MAP + offsetof(Mmc1State, prg_ram) == 76329);
static_assert(MAP + offsetof(UxromState, prg_window_8000) == 68088);
static_assert(MAP + offsetof(UxromState, prg_window_c000) == 68092);
static_assert(MAP + offsetof(UxromState, chr_ram) == 68096);
static_assert(MAP + offsetof(Mmc3State, prg_mode) == 68088);
static_assert(MAP + offsetof(Mmc3State, chr_mode) == 68092);
static_assert(MAP + offsetof(Mmc3State, irq_enabled) == 68096);
static_assert(MAP + offsetof(Mmc3State, selected) == 68100);
static_assert(MAP + offsetof(Mmc3State, bank) == 68104);
static_assert(MAP + offsetof(Mmc3State, irq_counter) == 68112);
static_assert(MAP + offsetof(Mmc3State, irq_latch) == 68113);
static_assert(MAP + offsetof(Mmc3State, chr_window) == 68116);
static_assert(MAP + offsetof(Mmc3State, prg_window) == 68148);
static_assert(MAP + offsetof(Mmc3State, prg_ram) == 68164);
static_assert(MAP + offsetof(Mmc3State, chr_is_ram) == 76356);
static_assert(MAP + offsetof(Mmc3State, chr_ram) == 76357);

// The audio unit's two hooks on a Console's bus, each called with the unit
// they were set with. Both are optional: without them register writes are
// dropped and $4015 reads 0.
using ApuWriteHook = void (*)(void* unit, uint64_t cycle, uint16_t address, uint8_t value, uint16_t pc, uint8_t x);
using ApuStatusHook = uint8_t (*)(void* unit, uint64_t cycle);
void set_audio_hooks(Console* console, ApuWriteHook write, ApuStatusHook status, void* unit);

// A new record: all zero except CPU RAM, which holds FF, with the core's side
// record (core/console_side.h) beside it in the same block. Null when memory
// runs out. Release it with `destroy`.
Console* create();
void destroy(Console* console);

// Parses the iNES header, sets up the mapper and resets CPU and PPU. The image
// must outlive the Console and stay where it is.
bool load(Console* console, const uint8_t* image, size_t length);

size_t record_size();

// Stored copies carry no pointers; `copy_in` keeps the live ROM image.
void copy_out(const Console* console, void* destination);
void copy_in(Console* console, const void* source);

uint8_t bus_read(Console* console, uint16_t address);
void bus_write(Console* console, uint16_t address, uint8_t value);

// Index into the 4 KiB nametable RAM for a PPU address $2000-$2FFF.
inline int nametable_index(const Console* console, uint16_t address)
{
    switch (console->arrangement) {
    case ARRANGE_SINGLE_LOWER: return address & 0x3FF;
    case ARRANGE_SINGLE_UPPER: return (address & 0x3FF) | 0x400;
    case ARRANGE_HORIZONTAL: return (address & 0x3FF) | ((address >> 1) & 0x400);
    case ARRANGE_VERTICAL: return address & 0x7FF;
    default: return address & 0xFFF;
    }
}
