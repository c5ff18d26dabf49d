// A cartridge image built in memory and a Console loaded from it, for tests
// and benchmarks that run code of their own.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "core/console.h"
#include "tests/support/rom_builder.h"

struct ConsoleDeleter {
    void operator()(Console* c) const { destroy(c); }
};
using ConsolePtr = std::unique_ptr<Console, ConsoleDeleter>;

// Everything in two records but the owner pointers, which differ between
// two live records.
inline bool same_record(const Console* a, const Console* b)
{
    const auto* x = reinterpret_cast<const uint8_t*>(a);
    const auto* y = reinterpret_cast<const uint8_t*>(b);
    return std::memcmp(x + 8, y + 8, 32) == 0 && std::memcmp(x + 48, y + 48, MAP - 48) == 0 &&
           std::memcmp(x + MAP + 8, y + MAP + 8, CONSOLE_SIZE - MAP - 8) == 0;
}

struct TestCart {
    RomSpec spec;
    std::vector<uint8_t> image;
    ConsolePtr console;

    explicit TestCart(const RomSpec& s = RomSpec{}) : spec(s), image(build_rom(s)) {}

    // A fresh Console loaded from the image as it stands now. The Console
    // reads PRG and CHR from the image, so code and graphics may also be
    // changed after booting; the reset vector is read here.
    bool boot()
    {
        console.reset(create());
        return load(console.get(), image.data(), image.size());
    }

    Console* get() const { return console.get(); }
    Console* operator->() const { return console.get(); }
};
