#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/console.h"
#include "core/cpu.h"
#include "tests/support/test_cart.h"

namespace {

constexpr uint16_t NMI_HANDLER = 0xE100;
constexpr uint16_t IRQ_HANDLER = 0xE200;

// An MMC3 cartridge with 32 KiB of PRG, which at power-on maps CPU
// $8000-$FFFF straight onto PRG offsets 0-$7FFF.
struct Machine : TestCart {
    bool frame_done = false;

    Machine()
    {
        set_vectors(image, spec, 0x8000, NMI_HANDLER, IRQ_HANDLER);
        // Each handler starts with a NOP, so the first handler instruction is 2 cycles.
        code(NMI_HANDLER, {0xEA});
        code(IRQ_HANDLER, {0xEA});
        EXPECT_TRUE(boot());
    }

    // The console reads PRG from the image, so code may be placed after loading.
    void code(uint16_t address, const std::vector<uint8_t>& bytes)
    {
        size_t at = prg_at(spec, address - 0x8000u);
        for (uint8_t b : bytes)
            image.at(at++) = b;
    }

    // Runs one instruction at `address` and returns the cycles it took.
    uint64_t run_at(uint16_t address)
    {
        console->pc = address;
        uint64_t before = console->cycles;
        EXPECT_TRUE(step(console.get(), frame_done));
        return console->cycles - before;
    }
};

// One instruction at $8000 after setting registers and RAM; then its cost,
// where the program counter ends up and what it left behind.
struct InstructionCase {
    const char* name;
    std::vector<uint8_t> code;
    std::function<void(Console*)> setup;
    uint64_t cycles;
    uint16_t next_pc;
    std::function<void(Console*)> check;
};

TEST(Cpu, InstructionsCostTheirPublishedCyclesAndWrapWherePointersWrap)
{
    const InstructionCase cases[] = {
        {"LDA abs,X crossing a page pays one cycle", {0xBD, 0xF0, 0x12}, [](Console* c) {
             c->x = 0x20;
             c->ram[0x0310] = 0x42;  // $1310 mirrors $0310
         },
         5, 0x8003, [](Console* c) { EXPECT_EQ(c->a, 0x42); }},
        {"LDA abs,X within the page", {0xBD, 0xF0, 0x12}, [](Console* c) { c->x = 0x0F; }, 4, 0x8003, nullptr},
        {"LDA abs,Y crossing a page", {0xB9, 0xFF, 0x00}, [](Console* c) { c->y = 0x01; }, 5, 0x8003, nullptr},
        {"STA abs,X crossing a page pays nothing extra", {0x9D, 0xF0, 0x12}, [](Console* c) {
             c->x = 0x20;
             c->a = 0x99;
         },
         5, 0x8003, [](Console* c) { EXPECT_EQ(c->ram[0x0310], 0x99); }},
        {"STA abs,X within the page", {0x9D, 0xF0, 0x12}, [](Console* c) { c->x = 0x0F; }, 5, 0x8003, nullptr},
        {"STA (zp),Y crossing a page", {0x91, 0x10}, [](Console* c) {
             c->ram[0x10] = 0xF0;
             c->ram[0x11] = 0x02;
             c->y = 0x20;
         },
         6, 0x8002, nullptr},
        {"INC abs,X crossing a page", {0xFE, 0xF0, 0x02}, [](Console* c) {
             c->x = 0x20;
             c->ram[0x0310] = 0x7F;
         },
         7, 0x8003, [](Console* c) {
             EXPECT_EQ(c->ram[0x0310], 0x80);
             EXPECT_EQ(c->flag_n, 1);
         }},
        {"LDA (zp),Y takes the pointer's high byte from $00 after $FF", {0xB1, 0xFF}, [](Console* c) {
             c->ram[0xFF] = 0x34;
             c->ram[0x00] = 0x02;
             c->ram[0x100] = 0x05;  // would be the high byte without the wrap
             c->ram[0x0234] = 0x5A;
             c->ram[0x0534] = 0xA5;
             c->y = 0;
         },
         5, 0x8002, [](Console* c) { EXPECT_EQ(c->a, 0x5A); }},
        {"LDA (zp),Y crossing a page", {0xB1, 0x10}, [](Console* c) {
             c->ram[0x10] = 0xF0;
             c->ram[0x11] = 0x02;
             c->y = 0x20;
             c->ram[0x0310] = 0x33;
         },
         6, 0x8002, [](Console* c) { EXPECT_EQ(c->a, 0x33); }},
        {"LDA (zp,X) wraps the pointer address within the zero page", {0xA1, 0xF0}, [](Console* c) {
             c->x = 0x0F;  // pointer at $FF, high byte from $00
             c->ram[0xFF] = 0x20;
             c->ram[0x00] = 0x03;
             c->ram[0x0320] = 0x6C;
         },
         6, 0x8002, [](Console* c) { EXPECT_EQ(c->a, 0x6C); }},
        {"LDA zp,X wraps within the zero page", {0xB5, 0xF0}, [](Console* c) {
             c->x = 0x20;
             c->ram[0x10] = 0x11;
             c->ram[0x110] = 0x22;
         },
         4, 0x8002, [](Console* c) { EXPECT_EQ(c->a, 0x11); }},
        {"LDX zp,Y wraps within the zero page", {0xB6, 0xFF}, [](Console* c) {
             c->y = 0x02;
             c->ram[0x01] = 0x44;
         },
         4, 0x8002, [](Console* c) { EXPECT_EQ(c->x, 0x44); }},
        {"JMP ($10FF) takes its high byte from $1000", {0x6C, 0xFF, 0x10}, [](Console* c) {
             c->ram[0x0FF] = 0x34;  // $10FF, $1000 and $1100 mirror $00FF, $0000 and $0100
             c->ram[0x000] = 0x92;
             c->ram[0x100] = 0x55;
         },
         5, 0x9234, nullptr},
        {"ADC with D set adds in binary", {0x69, 0x01}, [](Console* c) {
             c->flag_d = 1;
             c->a = 0x09;
         },
         2, 0x8002, [](Console* c) {
             EXPECT_EQ(c->a, 0x0A);
             EXPECT_EQ(c->flag_c, 0);
         }},
        {"SBC with D set subtracts in binary", {0xE9, 0x01}, [](Console* c) {
             c->flag_d = 1;
             c->flag_c = 1;
             c->a = 0x10;
         },
         2, 0x8002, [](Console* c) {
             EXPECT_EQ(c->a, 0x0F);
             EXPECT_EQ(c->flag_c, 1);
         }},
        {"ADC sets overflow when two positives give a negative", {0x69, 0x50}, [](Console* c) { c->a = 0x50; }, 2,
         0x8002, [](Console* c) {
             EXPECT_EQ(c->a, 0xA0);
             EXPECT_EQ(c->flag_v, 1);
             EXPECT_EQ(c->flag_n, 1);
             EXPECT_EQ(c->flag_c, 0);
         }},
        {"PHP pushes bits 4 and 5 set", {0x08}, [](Console* c) { c->flag_c = 1; }, 3, 0x8001,
         [](Console* c) { EXPECT_EQ(c->ram[0x1FD], 0x35); }},
        {"BRK pushes PC + 2 and the flags with bit 4 set", {0x00, 0xFF}, nullptr, 7, IRQ_HANDLER, [](Console* c) {
             EXPECT_EQ(c->ram[0x1FD], 0x80);
             EXPECT_EQ(c->ram[0x1FC], 0x02);
             EXPECT_EQ(c->ram[0x1FB], 0x34);
             EXPECT_EQ(c->sp, 0xFA);
             EXPECT_EQ(c->flag_i, 1);
         }},
        {"LSR A clears N and shifts into C", {0x4A}, [](Console* c) {
             c->a = 0x81;
             c->flag_n = 1;
         },
         2, 0x8001, [](Console* c) {
             EXPECT_EQ(c->a, 0x40);
             EXPECT_EQ(c->flag_c, 1);
             EXPECT_EQ(c->flag_n, 0);
         }},
        {"ROR zp shifts the old carry in", {0x66, 0x10}, [](Console* c) {
             c->flag_c = 1;
             c->ram[0x10] = 0x02;
         },
         5, 0x8002, [](Console* c) {
             EXPECT_EQ(c->ram[0x10], 0x81);
             EXPECT_EQ(c->flag_c, 0);
         }},
    };
    for (const InstructionCase& t : cases) {
        SCOPED_TRACE(t.name);
        Machine m;
        m.code(0x8000, t.code);
        if (t.setup)
            t.setup(m.get());
        EXPECT_EQ(m.run_at(0x8000), t.cycles);
        EXPECT_EQ(m->pc, t.next_pc);
        if (t.check)
            t.check(m.get());
    }
}

TEST(Cpu, BranchesCostTwoThreeOrFourCycles)
{
    struct Case {
        const char* name;
        uint16_t at;
        uint8_t offset;
        bool taken;
        uint64_t cycles;
        uint16_t next_pc;
    };
    const Case cases[] = {
        {"not taken", 0x8010, 0x10, false, 2, 0x8012},
        {"taken forward in the page", 0x8010, 0x10, true, 3, 0x8022},
        {"taken backward in the page", 0x8010, 0xF0, true, 3, 0x8002},
        {"taken across a page forward", 0x80F0, 0x20, true, 4, 0x8112},
        {"taken across a page backward", 0x8100, 0xF0, true, 4, 0x80F2},
        // The page is that of the instruction after the branch, not of the branch itself.
        {"taken from the end of a page into the next", 0x80FE, 0x02, true, 3, 0x8102},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        Machine m;
        m.code(t.at, {0xD0, t.offset});  // BNE
        m->flag_z = t.taken ? 0 : 1;
        EXPECT_EQ(m.run_at(t.at), t.cycles);
        EXPECT_EQ(m->pc, t.next_pc);
    }
}

TEST(Cpu, PhpThenPlaGivesBitsFourAndFive)
{
    Machine m;
    m.code(0x8000, {0x08, 0x68});  // PHP; PLA
    m->flag_n = 1;
    m->flag_c = 1;
    m.run_at(0x8000);
    EXPECT_EQ(m.run_at(0x8001), 4u);
    EXPECT_EQ(m->a, 0xB5);
    EXPECT_EQ(m->sp, 0xFD);
}

TEST(Cpu, PlpAndRtiIgnoreBitsFourAndFive)
{
    Machine m;
    m.code(0x8000, {0x28});  // PLP
    m->sp = 0xFC;
    m->ram[0x1FD] = 0xFF;
    m.run_at(0x8000);
    EXPECT_EQ(m->flag_c + m->flag_z + m->flag_i + m->flag_d + m->flag_v + m->flag_n, 6);

    m.code(0x8001, {0x40});  // RTI
    m->sp = 0xFA;
    m->ram[0x1FB] = 0x30;
    m->ram[0x1FC] = 0x34;
    m->ram[0x1FD] = 0x12;
    EXPECT_EQ(m.run_at(0x8001), 6u);
    EXPECT_EQ(m->pc, 0x1234);
    EXPECT_EQ(m->flag_c + m->flag_z + m->flag_i + m->flag_d + m->flag_v + m->flag_n, 0);
}

TEST(Cpu, JsrAndRtsReturnToTheNextInstruction)
{
    Machine m;
    m.code(0x8000, {0x20, 0x00, 0x90});  // JSR $9000
    m.code(0x9000, {0x60});              // RTS
    EXPECT_EQ(m.run_at(0x8000), 6u);
    EXPECT_EQ(m->pc, 0x9000);
    EXPECT_EQ(m->ram[0x1FD], 0x80);
    EXPECT_EQ(m->ram[0x1FC], 0x02);
    EXPECT_EQ(m.run_at(0x9000), 6u);
    EXPECT_EQ(m->pc, 0x8003);
}

TEST(Cpu, InterruptEntryIsCountedWithTheFirstHandlerInstruction)
{
    struct Case {
        int32_t pending;
        uint16_t handler;
    };
    for (Case t : {Case{INTERRUPT_NMI, NMI_HANDLER}, Case{INTERRUPT_IRQ, IRQ_HANDLER}}) {
        SCOPED_TRACE(t.pending);
        Machine m;
        m->pc = 0x8123;
        m->flag_i = 0;
        m->flag_c = 1;
        m->pending_interrupt = t.pending;
        EXPECT_TRUE(step(m.get(), m.frame_done));
        EXPECT_EQ(m->cycles, 7u + 2u);           // entry plus the handler's NOP
        EXPECT_EQ(m->dot, 27);                   // three dots for each of those cycles
        EXPECT_EQ(m->pc, t.handler + 1);
        EXPECT_EQ(m->pending_interrupt, INTERRUPT_NONE);
        EXPECT_EQ(m->flag_i, 1);
        EXPECT_EQ(m->ram[0x1FD], 0x81);
        EXPECT_EQ(m->ram[0x1FC], 0x23);
        EXPECT_EQ(m->ram[0x1FB], 0x21);  // bit 4 clear, bit 5 set
    }
}

TEST(Cpu, UndefinedOpcodeStopsTheCpuForGood)
{
    Machine m;
    m.code(0x8000, {0x02});
    m->pc = 0x8000;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(step(m.get(), m.frame_done));
        EXPECT_EQ(m->pc, 0x8000);
        EXPECT_EQ(m->cycles, 0u);
        EXPECT_EQ(m->dot, 0);
    }
    EXPECT_FALSE(run_frame(m.get()));
    EXPECT_EQ(m->cycles, 0u);
}

TEST(Cpu, UndefinedOpcodeInAHandlerKeepsTheEntryButCountsNothing)
{
    Machine m;
    m.code(NMI_HANDLER, {0xFF});
    m->pc = 0x8000;
    m->pending_interrupt = INTERRUPT_NMI;
    EXPECT_FALSE(step(m.get(), m.frame_done));
    EXPECT_EQ(m->pc, NMI_HANDLER);
    EXPECT_EQ(m->sp, 0xFA);
    EXPECT_EQ(m->cycles, 0u);
    EXPECT_FALSE(step(m.get(), m.frame_done));
    EXPECT_EQ(m->sp, 0xFA);
}

TEST(Cpu, ExactlyTheDocumentedOpcodesAreDefined)
{
    int defined = 0;
    for (int opcode = 0; opcode < 256; ++opcode) {
        Machine m;
        m.code(0x8000, {uint8_t(opcode), 0x00, 0x00});
        m->pc = 0x8000;
        defined += step(m.get(), m.frame_done);
    }
    EXPECT_EQ(defined, 151);
}

TEST(Cpu, StallCyclesBurnOnePerStepBeforeTheNextInstruction)
{
    Machine m;
    m.code(0x8000, {0xEA});
    m->pc = 0x8000;
    m->stall = 2;
    EXPECT_TRUE(step(m.get(), m.frame_done));
    EXPECT_TRUE(step(m.get(), m.frame_done));
    EXPECT_EQ(m->pc, 0x8000);
    EXPECT_EQ(m->cycles, 2u);
    EXPECT_EQ(m->dot, 6);
    EXPECT_TRUE(step(m.get(), m.frame_done));
    EXPECT_EQ(m->pc, 0x8001);
    EXPECT_EQ(m->cycles, 4u);
}

TEST(Cpu, SpriteDmaStallsTheFollowingSteps)
{
    Machine m;
    m.code(0x8000, {0x8D, 0x14, 0x40, 0xEA});  // STA $4014; NOP
    m->pc = 0x8000;
    EXPECT_TRUE(step(m.get(), m.frame_done));
    EXPECT_EQ(m->cycles, 4u);
    while (m->pc == 0x8003)
        ASSERT_TRUE(step(m.get(), m.frame_done));
    EXPECT_EQ(m->cycles, 4u + 513u + 2u);
}

TEST(Cpu, RunFrameStopsWhenVerticalBlankStarts)
{
    Machine m;
    m.code(0x8000, {0x4C, 0x00, 0x80});  // JMP $8000
    EXPECT_TRUE(run_frame(m.get()));
    EXPECT_EQ(m->scanline, 241);
    EXPECT_LE(m->dot, 9);  // reached within the last 3-cycle jump
    uint64_t first = m->cycles;
    EXPECT_TRUE(run_frame(m.get()));
    // One frame of 262 lines of 341 dots, give or take the last instruction.
    uint64_t frame = m->cycles - first;
    EXPECT_GE(frame, 262u * 341u / 3u - 3u);
    EXPECT_LE(frame, 262u * 341u / 3u + 3u);
}

// Waits for an interrupt that `run_frame` runs many passes of at once:
// compares and loads of a zero-page or absolute byte that the NMI or the
// MMC3 IRQ changes, one whose branch back crosses a page, and a jump to
// itself. Frame by frame the record must be the one that stepping each
// instruction gives, so every interrupt lands on the same instruction.
TEST(Cpu, IdleLoopsRunAtOnceEndWhereSteppingEnds)
{
    const std::vector<uint8_t> setup = {
        0x78, 0xA2, 0xFF, 0x9A,       // 8000 SEI; LDX #$FF; TXS
        0xA9, 0x25,                   // 8004 LDA #37
        0x8D, 0x00, 0xC0,             // 8006 STA $C000  IRQ every 38 lines
        0x8D, 0x01, 0xC0,             // 8009 STA $C001
        0x8D, 0x01, 0xE0,             // 800C STA $E001  IRQ on
        0xA9, 0x80, 0x8D, 0x00, 0x20, // 800F LDA #$80; STA $2000  NMI on
        0xA9, 0x1E, 0x8D, 0x01, 0x20, // 8014 LDA #$1E; STA $2001  both layers on: the counter counts
        0x58,                         // 8019 CLI
        0x4C, 0x00, 0x81,             // 801A JMP $8100
    };
    const std::vector<uint8_t> waits = {
        0xA5, 0x10,       // 8100 LDA $10
        0xC5, 0x10,       // 8102 CMP $10    until the NMI counts
        0xF0, 0xFC,       // 8104 BEQ $8102
        0xAE, 0x12, 0x03, // 8106 LDX $0312
        0xEC, 0x12, 0x03, // 8109 CPX $0312  until the IRQ counts
        0xF0, 0xFB,       // 810C BEQ $8109
        0x24, 0x11,       // 810E BIT $11    until the NMI sets bit 6
        0x50, 0xFC,       // 8110 BVC $810E
        0xA4, 0x10,       // 8112 LDY $10
        0x4C, 0xF8, 0x81, // 8114 JMP $81F8
    };
    const std::vector<uint8_t> page_crossing = {
        0xA5, 0x10,       // 81F8 LDA $10
        0xEA, 0xEA,       // 81FA NOP; NOP
        0xC5, 0x10,       // 81FC CMP $10
        0xF0, 0xFC,       // 81FE BEQ $81FC, from the next page
        0x4C, 0x00, 0x81, // 8200 JMP $8100
    };
    const std::vector<uint8_t> nmi = {
        0x48,             // PHA
        0xE6, 0x10,       // INC $10
        0xA5, 0x10,       // LDA $10
        0x0A, 0x0A,       // ASL; ASL
        0x85, 0x11,       // STA $11   bit 6 follows bit 4 of the count
        0x68, 0x40,       // PLA; RTI
    };
    const std::vector<uint8_t> irq = {
        0x8D, 0x00, 0xE0, // STA $E000  acknowledge
        0x8D, 0x01, 0xE0, // STA $E001
        0xEE, 0x12, 0x03, // INC $0312
        0x40,             // RTI
    };
    const std::vector<uint8_t> jump_to_itself = {0x4C, 0x00, 0x81}; // 8100 JMP $8100
    for (bool self : {false, true}) {
        SCOPED_TRACE(self ? "jump to itself" : "reads and branches");
        Machine m;
        m.code(0x8000, setup);
        m.code(0x8100, self ? jump_to_itself : waits);
        m.code(0x81F8, page_crossing);
        m.code(NMI_HANDLER, nmi);
        m.code(IRQ_HANDLER, irq);
        // Two records of the one cartridge.
        Console* batched = m.get();
        ConsolePtr stepped(create());
        std::memcpy(stepped.get(), batched, CONSOLE_SIZE);
        for (int frame = 0; frame < 40; ++frame) {
            ASSERT_TRUE(run_frame(batched));
            bool done = false;
            while (!done)
                ASSERT_TRUE(step(stepped.get(), done));
            ASSERT_TRUE(same_record(batched, stepped.get())) << "frame " << frame;
        }
        EXPECT_GT(stepped->ram[0x10], 30) << "the NMI ran every frame";
        EXPECT_GT(stepped->ram[0x312], 100) << "the IRQ ran several times a frame";
        if (!self) {
            EXPECT_TRUE(stepped->pc >= 0x8100 && stepped->pc < 0x8203) << "the CPU waits in the loops";
        }
    }
}

} // namespace
