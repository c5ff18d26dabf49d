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
    {DEMO_SCENES[0], {0x678d70ffbfc172e, 0x60edef615ee1f1b0, 0xa9c34910189616b1, 0xa2e00e30144df2}}, // title_and_map
    {DEMO_SCENES[1], {0xe2cb55715e39f58c, 0x310bff3f5664cf3c, 0xdc0405ead0a45ccf, 0x8f66b203742b943c}}, // scrolling_level
    {DEMO_SCENES[2], {0xbda3b506203ee7d6, 0x8d743f0e0aceb44a, 0xb106628b656be97a, 0x74636472143cc40b}}, // room
    {DEMO_SCENES[3], {0xd500d7b735230274, 0x5a5ef088c201262c, 0x5bd7a03cd7fceb50, 0x65f6ff3222877b6d}}, // room_with_a_flag
    {DEMO_SCENES[4], {0xc1df7776b3781555, 0x2a53e8f2fb32cea5, 0x5b1ad9110a069959, 0x1fe7bbd76e3cb7a4}}, // exits_room
    {DEMO_SCENES[5], {0x9d33b1deb44a2e1d, 0xc11d8900961b7d7d, 0xfe595dbd82ca4b19, 0xb1653ddde31a79b0}}, // entries_room
    {DEMO_SCENES[6], {0x69e62e759f43e09, 0xf5d05825fa0ce15a, 0x63d37f990ee77f52, 0x89d0af0b599eecdb}}, // lava
    {DEMO_SCENES[7], {0x147059ac06797099, 0xd07c65963d06f42, 0x27bb8c22e03e0df1, 0xe36935464c76c930}}, // star_sky
    {DEMO_SCENES[8], {0x2d4d5fa05f4cc0bd, 0xdf0c3020176e251d, 0x8c00d3edb4512db1, 0xeb3f69166529c834}}, // arena
    {DEMO_SCENES[9], {0x32e330245ffb8889, 0xbcf9b2ee6e441575, 0x33964bfdef821db1, 0x961ee29e554e06ec}}, // bright_room
    {DEMO_SCENES[10], {0x306fcb76519d23e1, 0xedc8bde1366aeb2d, 0x80b36d58b6940821, 0x7c661bf0513b9fe0}}, // night_scene
    {DEMO_SCENES[11], {0xc3d133005ee20a61, 0x501e5f6d6d4b7d1d, 0x1d4056060f339b31, 0x79d2f2d8ed5eb5d4}}, // one_colour_screens
    {DEMO_SCENES[12], {0xb286e87bc3e0c209, 0x8b36096f0fe8479, 0xe7557394ea57a0d5, 0xfcf95fb73c888be8}}, // slider
    {DEMO_SCENES[13], {0x591a1404224332dd, 0xb70fbbfd999c85b5, 0x17a9fcc554dc10c1, 0x7992faafffbf05bc}}, // pattern_room
    {DEMO_SCENES[14], {0xdf71922f83b2fae0, 0x6183c4f01365dd88, 0x2481c7a726a477cc, 0x25257d80ca231c21}}, // tree_and_pillar_room
    {DEMO_SCENES[15], {0xf21823e640b29935, 0x92c87644cf9a21ad, 0x5b528cabf4b556c9, 0xba27aae143b2cfcc}}, // cloud_sea_room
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
     {0x5a44e3fc6af2a332, 0x9b0647cd845493c, 0xe9d31c7f89eb8904, 0xf7221e56b7291e7c}},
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
