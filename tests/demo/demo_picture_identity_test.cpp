// The wide pictures of every demo scene and of two test cartridges at every
// screen width, pinned by checksums taken from the renderer before any change
// to how it computes them. Every frame of each stretch is composed, as the
// window composes it, and folded in, so a difference in any frame shows. A
// change meant to make composing faster must leave all of them as they are.
#include "tests/demo/demo_frames.h"
#include "tests/demo/demo_scenes.h"

#include <string>

#include "render/picture_hold.h"
#include "render/wide_view.h"
#include "scene/sprite_free.h"

namespace {

using namespace demo_scenes;

constexpr int WIDTHS[4] = {256, 432, 384, 560}; // 4:3, 16:9, 16:10, 21:9

uint64_t fold_picture(uint64_t hash)
{
    const size_t words = size_t(wide_frame.width) * WIDE_HEIGHT;
    for (size_t i = 0; i < words; ++i)
        hash = (hash ^ wide_frame.pixels[i]) * 0x100000001b3ull;
    return hash;
}

struct Scene {
    DemoScene scene;
    uint64_t want[4]; // per width, in the order of WIDTHS
};

const Scene SCENES[] = {
    {DEMO_SCENES[0], {0x678d70ffbfc172e, 0xcad896d8526fa553, 0xd058c44c1001faf5, 0x7334ca6c81060c01}}, // title_and_map
    {DEMO_SCENES[1], {0xe2cb55715e39f58c, 0x889323bc76154d94, 0x7b39022d9c33c57, 0x41ea2c573d84f27c}}, // scrolling_level
    {DEMO_SCENES[2], {0xbda3b506203ee7d6, 0x4d37de5b0bacb98b, 0x8fa122e54fde0ff7, 0xbd597521c2882db7}}, // room
    {DEMO_SCENES[3], {0xd500d7b735230274, 0xc321bbb7c65a854d, 0x9e9bb580c4c2aa0d, 0xda1d70c82a2a73f9}}, // room_with_a_flag
    {DEMO_SCENES[4], {0xc1df7776b3781555, 0x50430e8908f880c4, 0x2c1794ed33459394, 0x94b77bf01bb4af8}}, // exits_room
    {DEMO_SCENES[5], {0x9d33b1deb44a2e1d, 0x17ddead1ebb7c914, 0xdd1d454277ffad0c, 0x696ce10cf072e574}}, // entries_room
    {DEMO_SCENES[6], {0x69e62e759f43e09, 0x2663483b0cd559df, 0x8e64c7ff3d15a243, 0x22497bb71266bd3f}}, // lava
    {DEMO_SCENES[7], {0x147059ac06797099, 0xb5d268ded5ef96b, 0xcf3f13b5f6a802ec, 0xecd06eb6a8122fd4}}, // star_sky
    {DEMO_SCENES[8], {0x2d4d5fa05f4cc0bd, 0xb6ec34c6ea888368, 0x33402e30353d213c, 0xe381ba504358460c}}, // arena
    {DEMO_SCENES[9], {0x32e330245ffb8889, 0xbc3b92721e77a3c4, 0x91516876e61b782c, 0xed603d8ae5bfa418}}, // bright_room
    {DEMO_SCENES[10], {0x306fcb76519d23e1, 0x9234c1034a13a704, 0x9617994b5601fd4, 0xad7970d0e6fec6fc}}, // night_scene
    {DEMO_SCENES[11], {0xc3d133005ee20a61, 0x31f4174533b4b664, 0x23c09a627b7b3b34, 0x549e8c647d9b0340}}, // one_colour_screens
    {DEMO_SCENES[12], {0xb286e87bc3e0c209, 0x981051ec79294d68, 0x6bf94cb4dc0e2e50, 0x73f2f2d94cc30ff4}}, // slider
    {DEMO_SCENES[13], {0x591a1404224332dd, 0x6d24c6ea8db5349c, 0xb0b79ec8a4c7e874, 0xf84bed9621f57a20}}, // pattern_room
    {DEMO_SCENES[14], {0xdf71922f83b2fae0, 0x5b7a7f7f42e06831, 0xd59b498065b722e1, 0x15ca9774b42471ad}}, // tree_and_pillar_room
    {DEMO_SCENES[15], {0xf21823e640b29935, 0x729065e525a8746c, 0x42a678b33ff79924, 0xef19ba7d0eccd100}}, // cloud_sea_room
};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.scene.name; }

struct PictureIdentity : DemoFrames, ::testing::WithParamInterface<Scene> {};

TEST_P(PictureIdentity, EveryComposedFrameIsAsBefore)
{
    const DemoScene& scene = GetParam().scene;
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE("width " + std::to_string(WIDTHS[w]));
        forget_wide_picture();
        forget_scenery();
        start(WIDTHS[w], scene.level);
        machine.knowledge.frame_counter = 0;
        uint64_t hash = 0xcbf29ce484222325ull;
        int n = 0;
        for (const Step& step : scene.script)
            for (int i = 0; i < step.frames; ++i, ++n) {
                game->pad1_buttons = step.buttons;
                run_game_frame(machine, Cheats{});
                machine.audio.apu.sample_count = 0;
                if (n >= scene.first_composed) {
                    render_wide_frame(picture_choices(settings));
                    hash = fold_picture(hash);
                }
            }
        EXPECT_EQ(hash, GetParam().want[w]) << std::hex << "0x" << hash;
        EXPECT_EQ(level(), scene.last_level) << "the run ends in its scene";
    }
}

INSTANTIATE_TEST_SUITE_P(DemoScenes, PictureIdentity, ::testing::ValuesIn(SCENES),
                         [](const auto& info) { return std::string(info.param.scene.name); });

// Cartridges that are not the game, composed in screen mode: their whole
// picture extended at the sides. What their memory holds where the game keeps
// its scene (world-map flag, level, map size) is theirs, not a scene's, so
// those bytes read clear while each picture is composed.
struct Cartridge {
    const char* name;
    std::string path;
    int frames;
    uint64_t want[4];
};

constexpr uint16_t SCENE_BYTES[4] = {RAM_WORLD_MAP_FLAG, RAM_LEVEL, RAM_MAP_WIDTH, RAM_MAP_HEIGHT};

const Cartridge CARTRIDGES[] = {
    {"nestest", std::string(PMB_TESTROM_DIR) + "/nestest.nes", 90,
     {0x6082adaee255e18d, 0x581ce784469bb721, 0x7462e7c2b9a35575, 0xeb69e3c79a887bdd}},
#ifdef PMB_BUSY_ROM
    {"busy", PMB_BUSY_ROM, 150,
     {0x5a44e3fc6af2a332, 0x24cd2d520325a1dc, 0xb2ea628c1d5ef684, 0xf6fb4687a1a9781c}},
#endif
};

void PrintTo(const Cartridge& cart, std::ostream* out) { *out << cart.name; }

struct CartridgePictureIdentity : ::testing::TestWithParam<Cartridge> {
    SavedRenderState saved;
    RomImage rom_before = rom_image;
    RomImage rom{};
    Console* game = nullptr;

    void TearDown() override
    {
        destroy(game);
        install_console(machine, nullptr);
        std::free(rom.data);
        rom_image = rom_before;
    }
};

TEST_P(CartridgePictureIdentity, EveryComposedFrameIsAsBefore)
{
    const Cartridge& cart = GetParam();
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE("width " + std::to_string(WIDTHS[w]));
        forget_wide_picture();
        forget_scenery();
        destroy(game);
        std::free(rom.data);
        rom = RomImage{};
        ASSERT_EQ(read_rom_file(cart.path.c_str(), rom), RomCheck::ok) << cart.path;
        rom_image = rom;
        game = create();
        ASSERT_TRUE(game && load(game, rom.data, rom.length));
        settings = Settings{};
        settings.picture_width = WIDTHS[w];
        rebuild_palette(settings.colours);
        install_console(machine, game);
        machine.knowledge.frame_counter = 0;
        uint64_t hash = 0xcbf29ce484222325ull;
        for (int n = 0; n < cart.frames; ++n) {
            run_game_frame(machine, Cheats{});
            machine.audio.apu.sample_count = 0;
            uint8_t kept[4];
            for (int i = 0; i < 4; ++i) {
                kept[i] = game->ram[SCENE_BYTES[i]];
                game->ram[SCENE_BYTES[i]] = 0;
            }
            render_wide_frame(picture_choices(settings));
            for (int i = 0; i < 4; ++i)
                game->ram[SCENE_BYTES[i]] = kept[i];
            EXPECT_TRUE(WIDTHS[w] == 256 || wide_view.mode == RenderMode::screen)
                << "frame " << n << " mode " << int(wide_view.mode);
            hash = fold_picture(hash);
        }
        EXPECT_EQ(hash, cart.want[w]) << std::hex << "0x" << hash;
    }
}

INSTANTIATE_TEST_SUITE_P(TestCartridges, CartridgePictureIdentity, ::testing::ValuesIn(CARTRIDGES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
