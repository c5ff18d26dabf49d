/*
 * Interprets 6502 instructions against a Console and keeps its PPU in step, three dots per CPU
 * cycle. The opcode list becomes a 256-entry table at compile time, and each entry gets its own
 * specialised function, which `execute` picks by the byte at PC. `step` runs one instruction and
 * then its dots at once, while `run_frame` lets dots pile up in the side record's `PpuDebt` and
 * settles them before the next PPU event. Taken jumps and branches leave a hint in `may_wait`,
 * from which `run_frame` tries to skip whole passes of a wait loop. A cycle count of 0 travels up
 * through these functions as the sign of an undefined opcode.
 */
#include "core/cpu.h"

#include <array>
#include <utility>

#include "core/console_side.h"
#include "core/mapper.h"
#include "core/ppu.h"

namespace {

// The values index MODE_LENGTH, so a mode added or moved here needs the same change there.
enum Mode : uint8_t {
    IMP,  // implied
    ACC,  // accumulator
    IMP2, // implied with a padding byte (BRK)
    IMM,
    ZP,
    ZPX,
    ZPY,
    ABS,
    ABX,
    ABY,
    IND,
    IZX,
    IZY,
    REL,
};

// Instruction length in bytes, opcode included, in the order of Mode. BRK's padding byte counts,
// so the PC it pushes is two past its opcode.
constexpr uint8_t MODE_LENGTH[] = {1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 2, 2, 2};

// UNDEFINED has to stay first: its value 0 is what a zero-initialised table row holds.
enum Op : uint8_t {
    UNDEFINED,
    ADC, AND, ASL, BCC, BCS, BEQ, BIT, BMI, BNE, BPL, BRK, BVC, BVS, CLC,
    CLD, CLI, CLV, CMP, CPX, CPY, DEC, DEX, DEY, EOR, INC, INX, INY, JMP,
    JSR, LDA, LDX, LDY, LSR, NOP, ORA, PHA, PHP, PLA, PLP, ROL, ROR, RTI,
    RTS, SBC, SEC, SED, SEI, STA, STX, STY, TAX, TAY, TSX, TXA, TXS, TYA,
};

struct OpcodeRow {
    Op op;
    Mode mode;
    // Base count. Taken branches add 1 or 2 at run time, and no documented opcode has 0 here,
    // which leaves 0 free to mean undefined.
    uint8_t cycles;
    uint8_t penalty; // added when the indexed address crosses a page
};

struct OpcodeEntry {
    uint8_t opcode;
    OpcodeRow row;
};

// The published NMOS 6502 matrix for the documented opcodes.
constexpr OpcodeEntry DOCUMENTED[] = {
    {0x69, {ADC, IMM, 2, 0}}, {0x65, {ADC, ZP, 3, 0}}, {0x75, {ADC, ZPX, 4, 0}}, {0x6D, {ADC, ABS, 4, 0}},
    {0x7D, {ADC, ABX, 4, 1}}, {0x79, {ADC, ABY, 4, 1}}, {0x61, {ADC, IZX, 6, 0}}, {0x71, {ADC, IZY, 5, 1}},
    {0x29, {AND, IMM, 2, 0}}, {0x25, {AND, ZP, 3, 0}}, {0x35, {AND, ZPX, 4, 0}}, {0x2D, {AND, ABS, 4, 0}},
    {0x3D, {AND, ABX, 4, 1}}, {0x39, {AND, ABY, 4, 1}}, {0x21, {AND, IZX, 6, 0}}, {0x31, {AND, IZY, 5, 1}},
    {0x0A, {ASL, ACC, 2, 0}}, {0x06, {ASL, ZP, 5, 0}}, {0x16, {ASL, ZPX, 6, 0}}, {0x0E, {ASL, ABS, 6, 0}},
    {0x1E, {ASL, ABX, 7, 0}},
    {0x90, {BCC, REL, 2, 0}}, {0xB0, {BCS, REL, 2, 0}}, {0xF0, {BEQ, REL, 2, 0}}, {0x30, {BMI, REL, 2, 0}},
    {0xD0, {BNE, REL, 2, 0}}, {0x10, {BPL, REL, 2, 0}}, {0x50, {BVC, REL, 2, 0}}, {0x70, {BVS, REL, 2, 0}},
    {0x24, {BIT, ZP, 3, 0}}, {0x2C, {BIT, ABS, 4, 0}},
    {0x00, {BRK, IMP2, 7, 0}},
    {0x18, {CLC, IMP, 2, 0}}, {0xD8, {CLD, IMP, 2, 0}}, {0x58, {CLI, IMP, 2, 0}}, {0xB8, {CLV, IMP, 2, 0}},
    {0xC9, {CMP, IMM, 2, 0}}, {0xC5, {CMP, ZP, 3, 0}}, {0xD5, {CMP, ZPX, 4, 0}}, {0xCD, {CMP, ABS, 4, 0}},
    {0xDD, {CMP, ABX, 4, 1}}, {0xD9, {CMP, ABY, 4, 1}}, {0xC1, {CMP, IZX, 6, 0}}, {0xD1, {CMP, IZY, 5, 1}},
    {0xE0, {CPX, IMM, 2, 0}}, {0xE4, {CPX, ZP, 3, 0}}, {0xEC, {CPX, ABS, 4, 0}},
    {0xC0, {CPY, IMM, 2, 0}}, {0xC4, {CPY, ZP, 3, 0}}, {0xCC, {CPY, ABS, 4, 0}},
    {0xC6, {DEC, ZP, 5, 0}}, {0xD6, {DEC, ZPX, 6, 0}}, {0xCE, {DEC, ABS, 6, 0}}, {0xDE, {DEC, ABX, 7, 0}},
    {0xCA, {DEX, IMP, 2, 0}}, {0x88, {DEY, IMP, 2, 0}},
    {0x49, {EOR, IMM, 2, 0}}, {0x45, {EOR, ZP, 3, 0}}, {0x55, {EOR, ZPX, 4, 0}}, {0x4D, {EOR, ABS, 4, 0}},
    {0x5D, {EOR, ABX, 4, 1}}, {0x59, {EOR, ABY, 4, 1}}, {0x41, {EOR, IZX, 6, 0}}, {0x51, {EOR, IZY, 5, 1}},
    {0xE6, {INC, ZP, 5, 0}}, {0xF6, {INC, ZPX, 6, 0}}, {0xEE, {INC, ABS, 6, 0}}, {0xFE, {INC, ABX, 7, 0}},
    {0xE8, {INX, IMP, 2, 0}}, {0xC8, {INY, IMP, 2, 0}},
    {0x4C, {JMP, ABS, 3, 0}}, {0x6C, {JMP, IND, 5, 0}},
    {0x20, {JSR, ABS, 6, 0}},
    {0xA9, {LDA, IMM, 2, 0}}, {0xA5, {LDA, ZP, 3, 0}}, {0xB5, {LDA, ZPX, 4, 0}}, {0xAD, {LDA, ABS, 4, 0}},
    {0xBD, {LDA, ABX, 4, 1}}, {0xB9, {LDA, ABY, 4, 1}}, {0xA1, {LDA, IZX, 6, 0}}, {0xB1, {LDA, IZY, 5, 1}},
    {0xA2, {LDX, IMM, 2, 0}}, {0xA6, {LDX, ZP, 3, 0}}, {0xB6, {LDX, ZPY, 4, 0}}, {0xAE, {LDX, ABS, 4, 0}},
    {0xBE, {LDX, ABY, 4, 1}},
    {0xA0, {LDY, IMM, 2, 0}}, {0xA4, {LDY, ZP, 3, 0}}, {0xB4, {LDY, ZPX, 4, 0}}, {0xAC, {LDY, ABS, 4, 0}},
    {0xBC, {LDY, ABX, 4, 1}},
    {0x4A, {LSR, ACC, 2, 0}}, {0x46, {LSR, ZP, 5, 0}}, {0x56, {LSR, ZPX, 6, 0}}, {0x4E, {LSR, ABS, 6, 0}},
    {0x5E, {LSR, ABX, 7, 0}},
    {0xEA, {NOP, IMP, 2, 0}},
    {0x09, {ORA, IMM, 2, 0}}, {0x05, {ORA, ZP, 3, 0}}, {0x15, {ORA, ZPX, 4, 0}}, {0x0D, {ORA, ABS, 4, 0}},
    {0x1D, {ORA, ABX, 4, 1}}, {0x19, {ORA, ABY, 4, 1}}, {0x01, {ORA, IZX, 6, 0}}, {0x11, {ORA, IZY, 5, 1}},
    {0x48, {PHA, IMP, 3, 0}}, {0x08, {PHP, IMP, 3, 0}}, {0x68, {PLA, IMP, 4, 0}}, {0x28, {PLP, IMP, 4, 0}},
    {0x2A, {ROL, ACC, 2, 0}}, {0x26, {ROL, ZP, 5, 0}}, {0x36, {ROL, ZPX, 6, 0}}, {0x2E, {ROL, ABS, 6, 0}},
    {0x3E, {ROL, ABX, 7, 0}},
    {0x6A, {ROR, ACC, 2, 0}}, {0x66, {ROR, ZP, 5, 0}}, {0x76, {ROR, ZPX, 6, 0}}, {0x6E, {ROR, ABS, 6, 0}},
    {0x7E, {ROR, ABX, 7, 0}},
    {0x40, {RTI, IMP, 6, 0}}, {0x60, {RTS, IMP, 6, 0}},
    {0xE9, {SBC, IMM, 2, 0}}, {0xE5, {SBC, ZP, 3, 0}}, {0xF5, {SBC, ZPX, 4, 0}}, {0xED, {SBC, ABS, 4, 0}},
    {0xFD, {SBC, ABX, 4, 1}}, {0xF9, {SBC, ABY, 4, 1}}, {0xE1, {SBC, IZX, 6, 0}}, {0xF1, {SBC, IZY, 5, 1}},
    {0x38, {SEC, IMP, 2, 0}}, {0xF8, {SED, IMP, 2, 0}}, {0x78, {SEI, IMP, 2, 0}},
    {0x85, {STA, ZP, 3, 0}}, {0x95, {STA, ZPX, 4, 0}}, {0x8D, {STA, ABS, 4, 0}}, {0x9D, {STA, ABX, 5, 0}},
    {0x99, {STA, ABY, 5, 0}}, {0x81, {STA, IZX, 6, 0}}, {0x91, {STA, IZY, 6, 0}},
    {0x86, {STX, ZP, 3, 0}}, {0x96, {STX, ZPY, 4, 0}}, {0x8E, {STX, ABS, 4, 0}},
    {0x84, {STY, ZP, 3, 0}}, {0x94, {STY, ZPX, 4, 0}}, {0x8C, {STY, ABS, 4, 0}},
    {0xAA, {TAX, IMP, 2, 0}}, {0xA8, {TAY, IMP, 2, 0}}, {0xBA, {TSX, IMP, 2, 0}}, {0x8A, {TXA, IMP, 2, 0}},
    {0x9A, {TXS, IMP, 2, 0}}, {0x98, {TYA, IMP, 2, 0}},
};
// Pairs with the check after the table: 151 entries filling 151 slots leaves no room for a
// duplicate.
static_assert(std::size(DOCUMENTED) == 151);

constexpr std::array<OpcodeRow, 256> build_opcode_table()
{
    // Opcodes missing from the list keep this zero row, with op UNDEFINED and 0 cycles.
    std::array<OpcodeRow, 256> table{};
    for (const OpcodeEntry& e : DOCUMENTED)
        table[e.opcode] = e.row;
    return table;
}

constexpr std::array<OpcodeRow, 256> OPCODES = build_opcode_table();

// Every documented opcode appears exactly once.
constexpr bool opcodes_unique()
{
    // A repeated opcode would overwrite an earlier row, leaving fewer than 151 slots filled.
    int defined = 0;
    for (const OpcodeRow& row : OPCODES)
        defined += row.op != UNDEFINED;
    return defined == 151;
}
static_assert(opcodes_unique());

// Most CPU reads are of RAM or of the game's own board's ROM; those are
// read here without the call into the bus.
inline uint8_t cpu_read(Console* c, uint16_t address)
{
    // The 2 KiB of work RAM repeats through $1FFF, so $0801 reads ram[1].
    if (address < 0x2000)
        return c->ram[address & 0x7FF];
    if (address >= 0x8000 && c->mapper == 4)
        return mmc3_prg_byte(c, address);
    return bus_read(c, address);
}

inline uint8_t status_byte(const Console* c, bool brk_flag)
{
    return static_cast<uint8_t>(c->flag_c | (c->flag_z << 1) | (c->flag_i << 2) | (c->flag_d << 3) |
                                (brk_flag ? 0x10 : 0) | 0x20 | (c->flag_v << 6) | (c->flag_n << 7));
}

// Bits 4 and 5 are dropped, as they exist only in the pushed byte. The masks keep each flag at 0
// or 1 for `status_byte`.
inline void set_status(Console* c, uint8_t p)
{
    c->flag_c = p & 1;
    c->flag_z = (p >> 1) & 1;
    c->flag_i = (p >> 2) & 1;
    c->flag_d = (p >> 3) & 1;
    c->flag_v = (p >> 6) & 1;
    c->flag_n = p >> 7;
}

inline void set_zn(Console* c, uint8_t value)
{
    c->flag_z = value == 0;
    c->flag_n = value >> 7;
}

// The stack lives in $0100-$01FF. `sp` is eight bits wide, so pushing at $0100 wraps it to FF and
// stays within the page.
inline void push(Console* c, uint8_t value)
{
    bus_write(c, static_cast<uint16_t>(0x100 | c->sp), value);
    --c->sp;
}

inline uint8_t pull(Console* c)
{
    // `sp` points at the next free byte, so it moves before the read, mirroring the decrement
    // after the write in `push`.
    ++c->sp;
    return cpu_read(c, static_cast<uint16_t>(0x100 | c->sp));
}

// The high byte goes first, so the low byte is the first one pulled by RTS and RTI.
inline void push_pc(Console* c)
{
    push(c, static_cast<uint8_t>(c->pc >> 8));
    push(c, static_cast<uint8_t>(c->pc));
}

inline uint16_t read_word(Console* c, uint16_t address)
{
    // The cast wraps the second address, so a word at $FFFF takes its high byte from $0000.
    return static_cast<uint16_t>(cpu_read(c, address) | (cpu_read(c, static_cast<uint16_t>(address + 1)) << 8));
}

// A word whose high byte comes from the same 256-byte page as its low byte
// (zero-page pointers and the JMP indirect vector).
inline uint16_t read_word_in_page(Console* c, uint16_t address)
{
    // For $02FF the high byte comes from $0200, not $0300.
    uint16_t high = static_cast<uint16_t>((address & 0xFF00) | ((address + 1) & 0xFF));
    return static_cast<uint16_t>(cpu_read(c, address) | (cpu_read(c, high) << 8));
}

// Carry means no borrow. Comparing 0x10 with 0x20 clears C and Z, and the difference 0xF0 sets N.
// The register itself is left alone.
inline void compare(Console* c, uint8_t reg, uint8_t m)
{
    c->flag_c = reg >= m;
    c->flag_z = reg == m;
    c->flag_n = static_cast<uint8_t>(reg - m) >> 7;
}

// A + M + C with the 6502's carry and overflow; SBC is this with M inverted.
inline void add(Console* c, uint8_t m)
{
    // The sum is kept wider than a byte so that the carry shows. The D flag is not consulted, so
    // arithmetic stays binary even after SED.
    unsigned sum = c->a + m + c->flag_c;
    uint8_t result = static_cast<uint8_t>(sum);
    c->flag_c = sum > 0xFF;
    // Overflow means both inputs have the same sign and the result has the other: 0x50 + 0x50
    // gives 0xA0, so V is set while C is clear. This needs the old A, so it must come before A is
    // replaced.
    c->flag_v = ((c->a ^ result) & (m ^ result) & 0x80) != 0;
    c->a = result;
    set_zn(c, result);
}

// Returns the cycles beyond the table's two. PC must already point past the branch, because the
// page comparison is made from there.
inline int branch(Console* c, bool taken, uint16_t target)
{
    if (!taken)
        return 0;
    int cost = (target & 0xFF00) == (c->pc & 0xFF00) ? 1 : 2;
    // True when the target lies 4 or 5 bytes before the next instruction: the two-byte branch plus
    // two or three bytes in front of it. A distance of 4 gives 0 and 5 gives 1, while forward
    // targets wrap to large values. It is only a hint, which `idle_loop_at` verifies.
    console_side(c).may_wait = uint16_t(c->pc - target - 4) <= 1;
    c->pc = target;
    return cost;
}

// Shifts and rotates work on A in accumulator mode, else read and write memory once each.
template <typename Shift>
inline void modify(Console* c, Mode mode, uint16_t address, Shift shift)
{
    if (mode == ACC) {
        c->a = shift(c->a);
        set_zn(c, c->a);
        return;
    }
    // The shift functor sets C from the bit that falls out; Z and N are set here from the result.
    uint8_t value = shift(cpu_read(c, address));
    bus_write(c, address, value);
    set_zn(c, value);
}

// The interrupt sequence without the cycle count: pushes PC and the status
// byte (bit 4 clear), then jumps through the vector and sets I.
inline void enter_interrupt(Console* c, uint16_t vector)
{
    push_pc(c);
    push(c, status_byte(c, false));
    c->pc = read_word(c, vector);
    c->flag_i = 1;
}

// One instruction whose opcode is known at compile time: the table row's
// addressing mode and operation are constants here, so each opcode gets its
// own straight-line code. The cycles it took; 0 for an undefined opcode.
template <uint8_t OPCODE>
uint32_t run_opcode(Console* c, uint16_t pc)
{
    // Being constexpr, the row lets the switches below collapse to a single case for each opcode.
    constexpr OpcodeRow row = OPCODES[OPCODE];
    if constexpr (row.op == UNDEFINED) {
        (void)c;
        (void)pc;
        return 0;
    } else {
        uint16_t address = 0;
        bool crossed = false;
        switch (row.mode) {
        case IMP:
        case ACC:
        case IMP2: break;
        // The operand's own address, so immediate operands are read by the same code as memory
        // ones.
        case IMM: address = static_cast<uint16_t>(pc + 1); break;
        case ZP: address = cpu_read(c, static_cast<uint16_t>(pc + 1)); break;
        // The sum is cut to a byte, so the address stays in page zero: operand 0xF0 with X at 0x20
        // gives $0010.
        case ZPX: address = static_cast<uint8_t>(cpu_read(c, static_cast<uint16_t>(pc + 1)) + c->x); break;
        case ZPY: address = static_cast<uint8_t>(cpu_read(c, static_cast<uint16_t>(pc + 1)) + c->y); break;
        case ABS: address = read_word(c, static_cast<uint16_t>(pc + 1)); break;
        case ABX:
        case ABY: {
            uint16_t base = read_word(c, static_cast<uint16_t>(pc + 1));
            address = static_cast<uint16_t>(base + (row.mode == ABX ? c->x : c->y));
            // Nonzero when the high bytes differ: $12F0 plus 0x20 is $1310, a crossing.
            crossed = (base ^ address) & 0xFF00;
            break;
        }
        // A pointer at $xxFF takes its high byte from the start of the same page, as the NMOS 6502
        // does.
        case IND: address = read_word_in_page(c, read_word(c, static_cast<uint16_t>(pc + 1))); break;
        case IZX: {
            // X is added to the pointer's location, wrapping in page zero, whereas IZY adds Y to
            // the address the pointer holds.
            uint8_t pointer = static_cast<uint8_t>(cpu_read(c, static_cast<uint16_t>(pc + 1)) + c->x);
            address = read_word_in_page(c, pointer);
            break;
        }
        case IZY: {
            uint16_t base = read_word_in_page(c, cpu_read(c, static_cast<uint16_t>(pc + 1)));
            address = static_cast<uint16_t>(base + c->y);
            crossed = (base ^ address) & 0xFF00;
            break;
        }
        case REL:
            // The displacement is signed and counts from the next instruction: at $C002, 0xFC
            // means $C004 - 4 = $C000.
            address = static_cast<uint16_t>(pc + 2 + static_cast<int8_t>(cpu_read(c, static_cast<uint16_t>(pc + 1))));
            break;
        }
        // PC moves on before the operation runs, because branches, JSR and BRK work from the next
        // instruction's address. Jumps and returns then overwrite it.
        c->pc = static_cast<uint16_t>(pc + MODE_LENGTH[row.mode]);

        int extra = 0;
        switch (row.op) {
        case UNDEFINED: break;
        case LDA: c->a = cpu_read(c, address); set_zn(c, c->a); break;
        case LDX: c->x = cpu_read(c, address); set_zn(c, c->x); break;
        case LDY: c->y = cpu_read(c, address); set_zn(c, c->y); break;
        case STA: bus_write(c, address, c->a); break;
        case STX: bus_write(c, address, c->x); break;
        case STY: bus_write(c, address, c->y); break;
        case TAX: c->x = c->a; set_zn(c, c->x); break;
        case TAY: c->y = c->a; set_zn(c, c->y); break;
        case TXA: c->a = c->x; set_zn(c, c->a); break;
        case TYA: c->a = c->y; set_zn(c, c->a); break;
        case TSX: c->x = c->sp; set_zn(c, c->x); break;
        // Unlike the other transfers, TXS leaves Z and N alone.
        case TXS: c->sp = c->x; break;
        case PHA: push(c, c->a); break;
        case PHP: push(c, status_byte(c, true)); break;
        case PLA: c->a = pull(c); set_zn(c, c->a); break;
        case PLP: set_status(c, pull(c)); break;
        case AND: c->a &= cpu_read(c, address); set_zn(c, c->a); break;
        case ORA: c->a |= cpu_read(c, address); set_zn(c, c->a); break;
        case EOR: c->a ^= cpu_read(c, address); set_zn(c, c->a); break;
        case ADC: add(c, cpu_read(c, address)); break;
        // Inverting M turns the addition into A - M - (1 - C): 5 - 3 with C set is 0x05 + 0xFC + 1
        // = 0x102, giving 2 with C still set.
        case SBC: add(c, static_cast<uint8_t>(~cpu_read(c, address))); break;
        case CMP: compare(c, c->a, cpu_read(c, address)); break;
        case CPX: compare(c, c->x, cpu_read(c, address)); break;
        case CPY: compare(c, c->y, cpu_read(c, address)); break;
        // Only Z depends on A; V and N are copied from bits 6 and 7 of the memory byte.
        case BIT: {
            uint8_t m = cpu_read(c, address);
            c->flag_z = (c->a & m) == 0;
            c->flag_v = (m >> 6) & 1;
            c->flag_n = m >> 7;
            break;
        }
        case ASL:
            modify(c, row.mode, address, [c](uint8_t v) {
                c->flag_c = v >> 7;
                return static_cast<uint8_t>(v << 1);
            });
            break;
        case LSR:
            modify(c, row.mode, address, [c](uint8_t v) {
                c->flag_c = v & 1;
                return static_cast<uint8_t>(v >> 1);
            });
            break;
        case ROL:
            modify(c, row.mode, address, [c](uint8_t v) {
                // The old carry has to be saved before C is replaced. Rotating 0x81 with C set
                // gives 0x03 and leaves C set.
                uint8_t carry_in = c->flag_c;
                c->flag_c = v >> 7;
                return static_cast<uint8_t>((v << 1) | carry_in);
            });
            break;
        case ROR:
            modify(c, row.mode, address, [c](uint8_t v) {
                uint8_t carry_in = c->flag_c;
                c->flag_c = v & 1;
                return static_cast<uint8_t>((v >> 1) | (carry_in << 7));
            });
            break;
        // INC and DEC set Z and N but leave C as it was.
        case INC: {
            uint8_t v = static_cast<uint8_t>(cpu_read(c, address) + 1);
            bus_write(c, address, v);
            set_zn(c, v);
            break;
        }
        case DEC: {
            uint8_t v = static_cast<uint8_t>(cpu_read(c, address) - 1);
            bus_write(c, address, v);
            set_zn(c, v);
            break;
        }
        case INX: set_zn(c, ++c->x); break;
        case INY: set_zn(c, ++c->y); break;
        case DEX: set_zn(c, --c->x); break;
        case DEY: set_zn(c, --c->y); break;
        case CLC: c->flag_c = 0; break;
        case SEC: c->flag_c = 1; break;
        case CLI: c->flag_i = 0; break;
        case SEI: c->flag_i = 1; break;
        case CLD: c->flag_d = 0; break;
        case SED: c->flag_d = 1; break;
        case CLV: c->flag_v = 0; break;
        case JMP:
            // Marks a jump to itself for `run_frame`. The indirect form can set this too, but
            // `idle_loop_at` accepts only the absolute one.
            console_side(c).may_wait = address == pc;
            c->pc = address;
            break;
        case JSR: {
            // JSR saves the address of its own last byte, and RTS adds the missing 1: a call at
            // $C000 pushes $C002 and returns to $C003.
            uint16_t last = static_cast<uint16_t>(c->pc - 1);
            push(c, static_cast<uint8_t>(last >> 8));
            push(c, static_cast<uint8_t>(last));
            c->pc = address;
            break;
        }
        case RTS: {
            uint8_t low = pull(c);
            uint8_t high = pull(c);
            c->pc = static_cast<uint16_t>(((high << 8) | low) + 1);
            break;
        }
        case RTI: {
            // Pulls in the reverse of the order `enter_interrupt` and BRK push. The address is
            // used as it stands, without the 1 that RTS adds.
            set_status(c, pull(c));
            uint8_t low = pull(c);
            uint8_t high = pull(c);
            c->pc = static_cast<uint16_t>((high << 8) | low);
            break;
        }
        case BPL: extra = branch(c, !c->flag_n, address); break;
        case BMI: extra = branch(c, c->flag_n, address); break;
        case BVC: extra = branch(c, !c->flag_v, address); break;
        case BVS: extra = branch(c, c->flag_v, address); break;
        case BCC: extra = branch(c, !c->flag_c, address); break;
        case BCS: extra = branch(c, c->flag_c, address); break;
        case BNE: extra = branch(c, !c->flag_z, address); break;
        case BEQ: extra = branch(c, c->flag_z, address); break;
        case BRK:
            // The vector comes straight from the cartridge's PRG data.
            push_pc(c);
            // Bit 4 is set here and clear in `enter_interrupt`, which lets a handler on the shared
            // vector tell BRK from an IRQ.
            push(c, status_byte(c, true));
            c->pc = static_cast<uint16_t>(cartridge_read(c, 0xFFFE) | (cartridge_read(c, 0xFFFF) << 8));
            c->flag_i = 1;
            break;
        case NOP: break;
        }
        // A crossing costs only what the row allows: LDA ABX goes from 4 to 5 cycles, while STA
        // ABX is listed at 5 with no penalty, crossing or not.
        return row.cycles + static_cast<uint32_t>(extra) + (crossed ? row.penalty : 0u);
    }
}

using OpcodeRunner = uint32_t (*)(Console*, uint16_t);

// Expands to one instantiation per byte value in ascending order, so an opcode indexes its own
// function.
constexpr auto OPCODE_RUNNERS = []<size_t... I>(std::index_sequence<I...>) {
    return std::array<OpcodeRunner, 256>{&run_opcode<uint8_t(I)>...};
}(std::make_index_sequence<256>{});

// One instruction (or one stall cycle) without the PPU: the cycles it took,
// 0 for an undefined opcode.
uint32_t execute(Console* c)
{
    // A stall is paid off one cycle per call, and a pending interrupt waits until it is over.
    if (c->stall > 0) {
        --c->stall;
        ++c->cycles;
        return 1;
    }

    uint32_t cycles = 0;
    if (c->pending_interrupt == INTERRUPT_NMI || c->pending_interrupt == INTERRUPT_IRQ) {
        uint16_t vector = c->pending_interrupt == INTERRUPT_NMI ? 0xFFFA : 0xFFFE;
        c->pending_interrupt = INTERRUPT_NONE;
        enter_interrupt(c, vector);
        // The handler's first instruction runs in this same call, so the result covers both: 7 + 4
        // = 11 cycles if it takes 4.
        cycles = 7;
    }

    // Read after the interrupt entry, which may have moved PC to the handler.
    const uint16_t pc = c->pc;
    uint32_t taken = OPCODE_RUNNERS[cpu_read(c, pc)](c, pc);
    if (!taken)
        return 0;
    cycles += taken;
    // Added once the instruction is done, so its bus accesses run before this function has counted
    // its cycles.
    c->cycles += cycles;
    return cycles;
}

// A wait for an interrupt: a jump to itself, or one instruction that reads
// a work RAM byte (a load, a compare or BIT) and a conditional branch back
// to it. When the read would leave every register and flag as it finds them
// and the branch is taken, a pass changes nothing but the cycle count, and
// so does every further pass until an interrupt is taken: nothing else
// writes work RAM.
struct IdleLoop {
    uint32_t pass_cycles; // 0: no such loop at the CPU's pc
    uint32_t last_start;  // cycles from the start of a pass to the start of its last instruction
};

// Examines the code at PC without changing the Console's registers or flags. A zero result means
// the instructions must be run one by one.
IdleLoop idle_loop_at(Console* c)
{
    // With a stall or an interrupt pending, the next `execute` would not simply run the
    // instruction at PC.
    if (c->stall > 0 || c->pending_interrupt == INTERRUPT_NMI || c->pending_interrupt == INTERRUPT_IRQ)
        return {};
    const uint16_t pc = c->pc;
    const OpcodeRow read = OPCODES[cpu_read(c, pc)];
    // The pass is a single three-cycle instruction, so its last instruction starts 0 cycles in.
    if (read.op == JMP && read.mode == ABS)
        return {read_word(c, uint16_t(pc + 1)) == pc ? read.cycles : 0u, 0};
    if (read.mode != ZP && read.mode != ABS)
        return {};
    uint16_t address = read.mode == ZP ? cpu_read(c, uint16_t(pc + 1)) : read_word(c, uint16_t(pc + 1));
    // Beyond work RAM a read may have effects of its own or return something new each time, so
    // such loops are not skipped.
    if (address >= 0x2000)
        return {};
    const uint8_t m = c->ram[address & 0x7FF];
    // Compares the present state with what the load would leave. After one real pass they agree,
    // which is when the hint from `branch` brings control here.
    auto loads = [c](uint8_t reg, uint8_t value) {
        return reg == value && c->flag_z == (value == 0) && c->flag_n == value >> 7;
    };
    auto compares = [c](uint8_t reg, uint8_t value) {
        return c->flag_c == (reg >= value) && c->flag_z == (reg == value) && c->flag_n == uint8_t(reg - value) >> 7;
    };
    bool unchanged = false;
    switch (read.op) {
    case LDA: unchanged = loads(c->a, m); break;
    case LDX: unchanged = loads(c->x, m); break;
    case LDY: unchanged = loads(c->y, m); break;
    case CMP: unchanged = compares(c->a, m); break;
    case CPX: unchanged = compares(c->x, m); break;
    case CPY: unchanged = compares(c->y, m); break;
    case BIT: unchanged = c->flag_z == ((c->a & m) == 0) && c->flag_v == ((m >> 6) & 1) && c->flag_n == m >> 7; break;
    default: break;
    }
    if (!unchanged)
        return {};
    const uint16_t branch_pc = uint16_t(pc + MODE_LENGTH[read.mode]);
    const uint16_t after = uint16_t(branch_pc + 2);
    // The displacement is checked before the opcode; the switch below rejects anything that isn't
    // a conditional branch.
    if (uint16_t(after + int8_t(cpu_read(c, uint16_t(branch_pc + 1)))) != pc)
        return {};
    // The read was shown to leave the flags as they are, so the branch can be decided from them
    // now.
    bool taken = false;
    switch (OPCODES[cpu_read(c, branch_pc)].op) {
    case BPL: taken = !c->flag_n; break;
    case BMI: taken = c->flag_n; break;
    case BVC: taken = !c->flag_v; break;
    case BVS: taken = c->flag_v; break;
    case BCC: taken = !c->flag_c; break;
    case BCS: taken = c->flag_c; break;
    case BNE: taken = !c->flag_z; break;
    case BEQ: taken = c->flag_z; break;
    default: break;
    }
    if (!taken)
        return {};
    // Must match the cost `branch` charges. LDA ZP with a taken branch in the same page is 3 + 3 =
    // 6 cycles, the branch starting at 3.
    uint32_t branch_cycles = 2 + ((pc & 0xFF00) == (after & 0xFF00) ? 1 : 2);
    return {read.cycles + branch_cycles, read.cycles};
}

// Passes of an idle loop at the CPU's pc run at once: as many as start every
// instruction before the PPU's next event at `until_event` owed dots, where
// one at a time the PPU would have caught up. False when none could.
bool skip_idle_passes(Console* c, uint32_t until_event)
{
    IdleLoop loop = idle_loop_at(c);
    PpuDebt& debt = console_side(c).ppu_debt;
    // The dots that will be owed when the first pass reaches its last instruction, the latest
    // point at which `run_frame` could have stopped to catch up.
    uint32_t last_start = debt.dots + 3 * loop.last_start;
    if (!loop.pass_cycles || last_start >= until_event)
        return false;
    uint32_t pass_dots = 3 * loop.pass_cycles;
    // Counts the passes whose last instruction starts strictly before the event. With 10 dots
    // owed, the event at 100 and a 6-cycle pass whose branch starts at 3, `last_start` is 19 and
    // `pass_dots` 18, giving 80 / 18 + 1 = 5. The fifth branch starts at 91; a sixth would start
    // at 109.
    uint32_t passes = (until_event - 1 - last_start) / pass_dots + 1;
    c->cycles += uint64_t(passes) * loop.pass_cycles;
    debt.dots += passes * pass_dots;
    return true;
}

} // namespace

bool step(Console* c, bool& frame_done)
{
    // An undefined opcode yields 0 cycles, hence 0 dots and a false result.
    uint32_t cycles = execute(c);
    ppu_run(c, 3 * cycles, frame_done);
    return cycles != 0;
}

// The PPU runs behind the CPU here, by the rule written down with `PpuDebt`
// in core/console_side.h: it catches up before the instruction that would
// see the next interrupt or frame end, and on every access to its state.
bool run_frame(Console* c)
{
    ConsoleSide& side = console_side(c);
    PpuDebt& debt = side.ppu_debt;
    // `changed` starts true so that the first turn of the loop measures the distance to the next
    // event.
    debt = {true, false, true, 0};
    uint32_t until_event = 0;
    bool running = true;
    side.may_wait = false;
    for (;;) {
        // An access during the last instruction may have moved the next event, so the old distance
        // can't be trusted.
        if (debt.changed) {
            until_event = ppu_dots_to_event(c);
            debt.changed = false;
        }
        // Tested before the instruction runs, so an interrupt raised by the catch-up is seen by
        // the very next `execute`.
        if (debt.dots >= until_event) {
            ppu_catch_up(c);
            if (debt.frame_done)
                break;
            // The PPU has moved, so the distance is measured afresh, and clearing the flag avoids
            // measuring it twice.
            until_event = ppu_dots_to_event(c);
            debt.changed = false;
        }
        if (side.may_wait) {
            // Cleared before trying, so a loop that can't be skipped runs normally until a jump or
            // branch sets the hint again.
            side.may_wait = false;
            // After a skip the loop starts over, because the added dots may have reached the event
            // and call for a catch-up first.
            if (skip_idle_passes(c, until_event))
                continue;
        }
        uint32_t cycles = execute(c);
        if (!cycles) {
            // Only an undefined opcode ends the loop here; `running` then reports that the CPU
            // cannot go on.
            running = false;
            break;
        }
        // Added after the instruction, so a catch-up made by one of its own accesses covers only
        // what was owed before it started.
        debt.dots += 3 * cycles;
    }
    // Needed for the undefined-opcode exit, which can leave dots owed by earlier instructions.
    ppu_catch_up(c);
    debt.behind = false;
    return running;
}
