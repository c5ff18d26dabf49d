// Loads mutated save-state files and plays on from them. The sanitizers of
// the test build turn any out-of-bounds access or overflow into a failure.
// PMB_FUZZ_INPUTS sets the number of inputs (a hundred by default) and
// PMB_FUZZ_SEED the seed, so that long runs can be split across processes.

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "game/levels.h"
#include "game/memory_map.h"
#include "render/wide_view.h"
#include "scene/compose.h"
#include "tests/frontend/state_fixture.h"

namespace {

using StateFuzz = StateFixture;

constexpr int DEFAULT_INPUTS = 100;
constexpr uint8_t SCENERY_LEVELS[] = {
    LEVEL_NIGHT, LEVEL_ONE_COLOUR_FIRST, LEVEL_ONE_COLOUR_FIRST + 3, LEVEL_STAR_SCREEN, LEVEL_SLIDER,
};
constexpr uint32_t SEED = 0x5A7E5EED;

// File ranges that hold counters, indices, registers and flags rather than
// bulk memory: the CPU registers, palette RAM, the PPU registers with OAM
// and the line list, the cartridge fields with the mapper registers, the
// arrangement, the whole audio record, and the game variables the renderer
// reads for a room and for the special levels' scenery: the slider, the mode
// flags, the palette buffer, the object slots with the camera, the level and
// map size, the class palettes, the metatile tables and the map row pointers.
struct Range {
    size_t first, end;
};
constexpr size_t RAM_AT = STATE_RECORD_AT + offsetof(Console, ram);
constexpr size_t PRG_RAM_AT = STATE_RECORD_AT + offsetof(Console, map) + offsetof(Mmc3State, prg_ram) - 0x6000;
constexpr Range FIELD_RANGES[] = {
    {STATE_RECORD_AT + 0, STATE_RECORD_AT + offsetof(Console, nametable)},
    {STATE_RECORD_AT + offsetof(Console, palette), STATE_RECORD_AT + offsetof(Console, palette) + 32},
    {STATE_RECORD_AT + offsetof(Console, scanline), STATE_RECORD_AT + offsetof(Console, ram)},
    {STATE_RECORD_AT + offsetof(Console, rom), STATE_RECORD_AT + offsetof(Console, map) + offsetof(Mmc3State, prg_ram)},
    {STATE_RECORD_AT + offsetof(Console, map) + offsetof(Mmc3State, chr_is_ram),
     STATE_RECORD_AT + offsetof(Console, map) + offsetof(Mmc3State, chr_is_ram) + 1},
    {STATE_RECORD_AT + offsetof(Console, arrangement), STATE_APU_AT},
    {STATE_APU_AT, STATE_MARK_AT},
    {STATE_MARK_AT, STATE_FILE_SIZE},
    {RAM_AT + RAM_WORLD_MAP_FLAG, RAM_AT + RAM_WORLD_MAP_FLAG + 1},
    {RAM_AT + RAM_PPU_MASK_COPY, RAM_AT + RAM_PPU_MASK_COPY + 1},
    {RAM_AT + RAM_SLIDER_SOURCE, RAM_AT + RAM_SLIDER_SOURCE + 1},
    {RAM_AT + RAM_PALETTE_BUFFER, RAM_AT + RAM_PALETTE_BUFFER + 32},
    {RAM_AT + RAM_OBJ_ACTIVE, RAM_AT + RAM_OBJ_VFLIP + OBJECT_SLOTS},
    {RAM_AT + RAM_LEVEL, RAM_AT + RAM_CLASS_PALETTE + 16},
    {PRG_RAM_AT + CRAM_METATILE_TOP_LEFT, PRG_RAM_AT + CRAM_METATILE_BEHAVIOUR + 256},
    {PRG_RAM_AT + CRAM_MAP_ROW_LO, PRG_RAM_AT + CRAM_MAP_ROW_HI + CRAM_MAP_ROWS},
};

class Mutator {
public:
    explicit Mutator(uint32_t seed) : rng_(seed) {}

    void mutate(std::vector<uint8_t>& file)
    {
        int edits = 1 + int(below(3));
        for (int e = 0; e < edits; ++e) {
            switch (below(6)) {
            case 0: flip_bits(file); break;
            case 1: file.resize(below(uint32_t(file.size()) + 1)); break;
            case 2: random_span(file); break;
            case 3:
            case 4: extreme_word(file); break;
            default: extreme_double(file); break;
            }
        }
    }

private:
    std::mt19937 rng_;

    uint32_t below(uint32_t n) { return n ? uint32_t(rng_() % n) : 0; }

    size_t field_offset(size_t align)
    {
        const Range& r = FIELD_RANGES[below(std::size(FIELD_RANGES))];
        size_t at = r.first + below(uint32_t(r.end - r.first));
        return at - (at - STATE_RECORD_AT) % align;
    }

    void flip_bits(std::vector<uint8_t>& file)
    {
        if (file.empty())
            return;
        for (int n = 1 + int(below(8)); n > 0; --n)
            file[below(uint32_t(file.size()))] ^= uint8_t(1u << below(8));
    }

    void random_span(std::vector<uint8_t>& file)
    {
        size_t at = below(2) ? field_offset(1) : below(uint32_t(STATE_FILE_SIZE));
        for (size_t end = at + 1 + below(64); at < end && at < file.size(); ++at)
            file[at] = uint8_t(rng_());
    }

    void extreme_word(std::vector<uint8_t>& file)
    {
        static const uint32_t values[] = {0,   1,   2,   7,   8,   9,   63,     64,     239,        240,        241,
                                          261, 262, 340, 341, 255, 256, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000,
                                          0x80000001, 0xFFFFFFFF, 0xFFFFFFFE};
        uint32_t v = below(4) ? values[below(std::size(values))] : uint32_t(rng_());
        size_t at = field_offset(below(2) ? 4 : 1);
        for (int i = 0; i < 4 && at + i < file.size(); ++i)
            file[at + i] = uint8_t(v >> (8 * i));
    }

    void extreme_double(std::vector<uint8_t>& file)
    {
        static const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        1e308,
                                        -1e308,
                                        -1.0,
                                        std::numeric_limits<double>::denorm_min(),
                                        0.0};
        uint64_t bits;
        double v = values[below(std::size(values))];
        std::memcpy(&bits, &v, sizeof bits);
        if (below(4) == 0)
            bits = uint64_t(rng_()) << 32 | rng_();
        size_t at = field_offset(8);
        for (int i = 0; i < 8 && at + i < file.size(); ++i)
            file[at + i] = uint8_t(bits >> (8 * i));
    }
};

void write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

TEST_F(StateFuzz, MutatedFilesLoadOrAreRefusedAndTheGamePlaysOnSafely)
{
    const char* count_text = std::getenv("PMB_FUZZ_INPUTS");
    const long inputs = count_text ? std::atol(count_text) : DEFAULT_INPUTS;
    settings.picture_width = 432;

    c->pad1_buttons = BUTTON_RIGHT;
    run(40);
    // A one-screen room of blank metatiles, which the picture of striped
    // blank tiles matches: mutations start from a frame that room mode shows.
    ASSERT_EQ(c->mapper, 4);
    c->ram[RAM_WORLD_MAP_FLAG] = 0;
    c->ram[RAM_MAP_WIDTH] = 16;
    c->ram[RAM_MAP_HEIGHT] = 15;
    c->ram[RAM_PPU_MASK_COPY] = 0x18;
    c->ram[RAM_LEVEL] = 3;
    for (int row = 0; row < 15; ++row) {
        const int address = 0x7000 + 16 * row;
        c->map.mmc3.prg_ram[CRAM_MAP_ROW_LO - 0x6000 + row] = uint8_t(address);
        c->map.mmc3.prg_ram[CRAM_MAP_ROW_HI - 0x6000 + row] = uint8_t(address >> 8);
    }
    render_wide_frame(picture_choices(settings));
    ASSERT_EQ(wide_view.mode, RenderMode::room);
    ASSERT_TRUE(save_slot(1));
    const std::vector<uint8_t> valid = read_bytes(slot_file(1));
    ASSERT_EQ(valid.size(), STATE_FILE_SIZE);
    const Console live = *c;

    const char* seed_text = std::getenv("PMB_FUZZ_SEED");
    Mutator mutator(seed_text ? uint32_t(std::strtoul(seed_text, nullptr, 0)) : SEED);
    long loaded = 0;
    for (long i = 0; i < inputs; ++i) {
        std::vector<uint8_t> file = valid;
        mutator.mutate(file);
        write_bytes(slot_file(1), file);

        const std::vector<uint8_t> before = record();
        const bool taken = load_slot(1) == SlotLoad::loaded;
        if (taken) {
            ++loaded;
            ASSERT_EQ(c->rom, live.rom);
            ASSERT_EQ(c->prg_banks, live.prg_banks);
            ASSERT_EQ(c->chr_banks, live.chr_banks);
            ASSERT_EQ(c->mapper, live.mapper);
            ASSERT_EQ(machine.audio.apu.cycle, c->cycles);
        } else {
            ASSERT_EQ(record(), before) << "input " << i;
        }
        // A refused file changed nothing, so most of those need no frame.
        if (taken || i % 8 == 0) {
            run(1);
            render_wide_frame(picture_choices(settings));
        }
        if (i % 8 == 0) {
            run(1);
            render_wide_frame(picture_choices(settings));
            // The levels with scenery of their own, from whatever the state holds.
            c->ram[0x077A] = SCENERY_LEVELS[(i / 8) % std::size(SCENERY_LEVELS)];
            render_wide_frame(picture_choices(settings));
            rewind_step();
        }
    }
    std::printf("fuzz: %ld inputs, %ld loaded\n", inputs, loaded);
    EXPECT_GT(loaded, inputs / 4);
    EXPECT_LT(loaded, inputs);
}

} // namespace
