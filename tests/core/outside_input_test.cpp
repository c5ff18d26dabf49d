// Records copied in from save-state files and ROM images from disk are
// outside input: whatever bytes they hold, the emulated machine stays inside
// the record and the ROM image. Run under the sanitizers, a fault fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "core/cpu.h"
#include "core/ppu.h"
#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "game/memory_map.h"
#include "present/palette.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"
#include "scene/compose.h"
#include "scene/extend.h"
#include "scene/objects_beyond.h"
#include "tests/support/test_cart.h"

namespace {

void fill_random(std::mt19937& rng, uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(rng());
}

// Composes the record's picture in screen mode at every width, on the levels
// with scenery of their own as well, and once more with room mode's steps:
// whatever the game RAM and the picture hold, the side bands stay inside the
// frame and every table lookup inside its table.
void compose_screens(Console* machine, std::mt19937& rng)
{
    Console* const saved_console = console;
    const Settings saved_settings = settings;
    console = machine;
    const uint8_t levels[] = {uint8_t(rng()), 0x46, 0x47, 0x4B, 0x54, 0x58, 0x5B};
    for (int width : {256, 384, 432, 560}) {
        settings.picture_width = width;
        machine->ram[RAM_WORLD_MAP_FLAG] = 0;
        machine->ram[RAM_MAP_WIDTH] = uint8_t(rng() % 16); // no scrolling level, no room
        machine->ram[RAM_LEVEL] = levels[rng() % std::size(levels)];
        render_wide_frame(picture_choices(settings));
        EXPECT_EQ(wide_view.mode, RenderMode::screen);
    }
    const int c = centre_offset(wide_frame.width);
    wide_view.room_background = true;
    extend_scene(c);
    wide_view.room_background = false;
    // Room mode's own steps around its picture.
    draw_objects_beyond_picture(c, false);
    repair_seams();
    continue_clouds_level_47(c);
    continue_sunburst_level_4b(c);
    console = saved_console;
    settings = saved_settings;
}

TEST(OutsideInput, RandomRecordsCopiedInRunFramesSafely)
{
    std::mt19937 rng(2026);
    std::vector<uint8_t> junk(record_size());
    rebuild_palette(settings.colours);
    for (int mapper : {0, 1, 2, 4}) {
        RomSpec spec;
        spec.mapper = mapper;
        spec.prg_banks = mapper == 0 ? 1 : 4;
        spec.chr_banks = mapper == 2 ? 0 : 2;
        TestCart cart(spec);
        fill_random(rng, cart.image.data() + 16, cart.image.size() - 16);
        ASSERT_TRUE(cart.boot());
        for (int round = 0; round < 12; ++round) {
            fill_random(rng, junk.data(), junk.size());
            ppu_set_no_flicker(cart.get(), round & 1);
            copy_in(cart.get(), junk.data());
            for (int frame = 0; frame < 3; ++frame)
                run_frame(cart.get());
            compose_screens(cart.get(), rng);
        }
        // Half-valid records: a real one with a stretch of random bytes.
        for (int round = 0; round < 12; ++round) {
            copy_out(cart.get(), junk.data());
            size_t at = rng() % junk.size();
            size_t length = std::min<size_t>(rng() % 4096, junk.size() - at);
            fill_random(rng, junk.data() + at, length);
            copy_in(cart.get(), junk.data());
            run_frame(cart.get());
            compose_screens(cart.get(), rng);
        }
    }
}

TEST(OutsideInput, RandomRomImagesLoadOrAreRefusedAndRunSafely)
{
    std::mt19937 rng(77);
    int loaded = 0;
    for (int round = 0; round < 200; ++round) {
        // Plausible headers with random sizes, mapper, flags and contents,
        // cut at a random length around what the header announces.
        uint8_t prg = uint8_t(rng() % 5), chr = uint8_t(rng() % 3);
        uint8_t mappers[] = {0, 1, 2, 3, 4, uint8_t(rng())};
        uint8_t mapper = mappers[rng() % 6];
        size_t trainer = (rng() & 1) ? 512 : 0;
        size_t announced = 16 + trainer + prg * 16384u + chr * 8192u;
        size_t length = announced + (rng() % 3 == 0 ? 0 : size_t(rng() % 64)) - (rng() % 4 == 0 ? 1 : 0);
        std::vector<uint8_t> image(std::max<size_t>(length, 16));
        fill_random(rng, image.data(), image.size());
        std::memcpy(image.data(), "NES\x1A", 4);
        image[4] = prg;
        image[5] = chr;
        image[6] = uint8_t((mapper << 4) | (trainer ? 0x04 : 0) | (image[6] & 0x09));
        image[7] = uint8_t(mapper & 0xF0);
        image.resize(length);

        ConsolePtr c(create());
        if (!load(c.get(), image.data(), image.size()))
            continue;
        ++loaded;
        EXPECT_GE(image.size(), announced);
        for (int frame = 0; frame < 2; ++frame)
            run_frame(c.get());
    }
    EXPECT_GT(loaded, 20) << "the generator should produce loadable images too";
}

// The world-map analysis reads the nametable, attributes and CHR of whatever
// record runs: random records, made to pass for a world map most of the time
// (one tile dominating the nametable), are composed at every picture width.
TEST(OutsideInput, RandomRecordsPassingForTheWorldMapComposeSafely)
{
    std::mt19937 rng(1818);
    std::vector<uint8_t> junk(record_size());
    RomSpec spec;
    spec.chr_banks = 2;
    TestCart cart(spec);
    fill_random(rng, cart.image.data() + 16, cart.image.size() - 16);
    ASSERT_TRUE(cart.boot());
    Console* const saved_console = console;
    const Settings saved_settings = settings;
    console = cart.get();
    int widened = 0;
    for (int round = 0; round < 40; ++round) {
        fill_random(rng, junk.data(), junk.size());
        copy_in(cart.get(), junk.data());
        Console* c = cart.get();
        c->ram[0x0090] = uint8_t(1 + rng() % 255);
        c->ram[0x0316] |= 0x08;
        if (round % 4 != 3) {
            // A few tiles and palettes only, so that blobs, variants, periodic
            // rows and edge regions all turn up.
            const uint8_t grass = uint8_t(rng());
            for (int i = 0; i < 4096; ++i)
                if (rng() % 3)
                    c->nametable[i] = rng() % 2 ? grass : uint8_t(grass + 1 + rng() % 6);
        }
        for (int width : {256, 384, 432, 560}) {
            settings.picture_width = width;
            render_wide_frame(picture_choices(settings));
            widened += wide_view.mode == RenderMode::world_map;
        }
    }
    EXPECT_GT(widened, 40) << "the generator should mostly produce world maps";
    console = saved_console;
    settings = saved_settings;
}

} // namespace
