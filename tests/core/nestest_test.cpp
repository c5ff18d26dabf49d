#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/cpu.h"

namespace {

struct ConsoleDeleter {
    void operator()(Console* c) const { destroy(c); }
};

std::vector<uint8_t> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TraceLine {
    unsigned pc, a, x, y, p, sp;
    unsigned long long cycles;
};

// "C000  4C F5 C5  JMP $C5F5   A:00 X:00 Y:00 P:24 SP:FD PPU:  0, 21 CYC:7"
bool parse_trace_line(const std::string& line, TraceLine& out)
{
    size_t regs = line.find(" A:", 16);
    size_t cyc = line.find("CYC:");
    if (regs == std::string::npos || cyc == std::string::npos)
        return false;
    return std::sscanf(line.c_str(), "%4x", &out.pc) == 1 &&
           std::sscanf(line.c_str() + regs, " A:%2x X:%2x Y:%2x P:%2x SP:%2x", &out.a, &out.x, &out.y, &out.p,
                       &out.sp) == 5 &&
           std::sscanf(line.c_str() + cyc, "CYC:%llu", &out.cycles) == 1;
}

unsigned status_of(const Console* c)
{
    return c->flag_c | c->flag_z << 1 | c->flag_i << 2 | c->flag_d << 3 | 0x20 | c->flag_v << 6 | c->flag_n << 7;
}

std::string describe(const Console* c)
{
    char text[96];
    std::snprintf(text, sizeof text, "%04X A:%02X X:%02X Y:%02X P:%02X SP:%02X CYC:%" PRIu64, c->pc, c->a, c->x, c->y,
                  status_of(c), c->sp, c->cycles);
    return text;
}

// The public CPU test cartridge in automation mode: every traced instruction
// before the first undocumented opcode must leave the registers, flags and
// cycle counter exactly as the reference trace says.
TEST(Nestest, DocumentedOpcodesMatchTheReferenceTrace)
{
    const std::string dir = PMB_TESTROM_DIR;
    ASSERT_FALSE(dir.empty()) << "the test ROM folder was not found at configure time; set PMB_TESTROM_DIR";
    std::vector<uint8_t> image = read_file(dir + "/nestest.nes");
    ASSERT_FALSE(image.empty()) << "cannot read " << dir << "/nestest.nes";
    std::ifstream log(dir + "/nestest.log");
    ASSERT_TRUE(log) << "cannot read " << dir << "/nestest.log";

    std::unique_ptr<Console, ConsoleDeleter> console(create());
    Console* c = console.get();
    ASSERT_TRUE(load(c, image.data(), image.size()));
    // The reference run starts from cleared RAM (its trace shows the memory
    // operands), and the program only writes its result bytes on a failure.
    std::fill(std::begin(c->ram), std::end(c->ram), uint8_t(0));
    c->pc = 0xC000;
    c->cycles = 7;
    c->dot = 21;

    bool frame_done = false;
    int compared = 0;
    std::string line;
    for (int number = 1; std::getline(log, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 15 && line[15] == '*')
            break;
        TraceLine want{};
        ASSERT_TRUE(parse_trace_line(line, want)) << "unreadable trace line " << number << ": " << line;
        bool same = c->pc == want.pc && c->a == want.a && c->x == want.x && c->y == want.y &&
                    status_of(c) == want.p && c->sp == want.sp && c->cycles == want.cycles;
        ASSERT_TRUE(same) << "trace line " << number << " differs\n  expected: " << line
                          << "\n  got:      " << describe(c);
        ++compared;
        ASSERT_TRUE(step(c, frame_done)) << "undefined opcode at trace line " << number << ": " << line;
    }
    EXPECT_EQ(compared, 5003);
    EXPECT_EQ(c->ram[0x02], 0) << "documented-opcode failure code (see nestest.txt)";
    EXPECT_EQ(c->ram[0x03], 0) << "documented-opcode failure code (see nestest.txt)";
}

} // namespace
