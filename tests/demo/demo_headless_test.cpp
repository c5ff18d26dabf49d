// The player run headless on the demo cartridge: it accepts it as it would
// the game, every scene is reached by a script, and the debug hooks see what
// the cartridge does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/levels.h"
#include "tests/demo/demo_play.h"
#include "tests/demo/demo_scenes.h"
#include "tests/support/bmp_reader.h"
#include "tests/support/test_game.h"

namespace fs = std::filesystem;

namespace {

// The last "chN music=M sfx=E" count for a channel; -1 when absent.
int sound_count(const std::string& err, int channel, const std::string& kind)
{
    int result = -1;
    size_t at = 0;
    const std::string key = "ch" + std::to_string(channel) + " music=";
    while ((at = err.find(key, at)) != std::string::npos) {
        int music = 0, sfx = 0;
        if (std::sscanf(err.c_str() + at, "ch%*d music=%d sfx=%d", &music, &sfx) == 2)
            result = kind == "music" ? music : sfx;
        at += key.size();
    }
    return result;
}

TEST(DemoHeadless, EachSceneIsReachedByAScript)
{
    struct Case {
        const char* name;
        std::string script;
        const char* summary;
    };
    const Case cases[] = {
        {"title", "60\n", "level=0 scrolling=0"},
        {"world map", TO_MAP, "level=1 scrolling=0"},
        {"level", TO_LEVEL + std::string("120 R\n"), "level=2 scrolling=1"},
        {"room", TO_ROOM, "level=3 scrolling=0"},
    };
    fs::path dir = make_temp_dir("demo_scenes");
    for (const Case& k : cases) {
        ProgramRun run = play(dir, k.script);
        EXPECT_EQ(run.exit_code, 0) << k.name;
        EXPECT_TRUE(has(run.out + run.err, k.summary)) << k.name << ": " << run.out << run.err;
        // Accepted as the game itself: both patches find their bytes.
        EXPECT_FALSE(has(run.err, "note:")) << k.name << ": " << run.err;
    }
}

// The demo's world map widened: the player recognises it at every wide aspect
// and continues its grass, paths and scenery into the sides, with the console
// picture untouched in the middle. At 4:3 there are no sides to widen.
TEST(DemoHeadless, WorldMapIsWidenedWithGrassPathsAndScenery)
{
    struct Case {
        const char* aspect;
        int width;
    };
    fs::path dir = make_temp_dir("demo_world_map");
    for (const Case& k : {Case{"16:10", 384}, Case{"16:9", 432}, Case{"21:9", 560}}) {
        SCOPED_TRACE(k.aspect);
        fs::remove_all(dir / "shots");
        fs::create_directories(dir / "shots");
        // The script runs 104 frames; the last one is written as the wide frame.
        ProgramRun run = play(dir, TO_MAP, {"--aspect", k.aspect, "--no-extras"},
                              {"PMB_SHOTEVERY=104", "PMB_SHOTDIR=shots", "PMB_PATHDBG=1"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_TRUE(has(run.err, "path room=0 map=1 lvl=1\n")) << run.err;
        const Picture wide = read_bmp(dir / "shots" / "f00104.bmp");
        const Picture nes = read_bmp(dir / "shot.bmp.nes.bmp");
        ASSERT_EQ(wide.width, k.width);
        ASSERT_EQ(wide.height, 240);
        ASSERT_EQ(nes.width, 256);
        const int centre = (k.width - 256) / 2;

        int changed = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 8; x < 256; ++x)
                changed += wide.at(centre + x, y) != nes.at(x, y);
        EXPECT_EQ(changed, 0) << "the console picture sits in the middle, unchanged";

        for (int x = 0; x < k.width; ++x) {
            bool lit = false;
            for (int y = 0; y < 240 && !lit; ++y)
                lit = wide.at(x, y) != 0;
            EXPECT_TRUE(lit) << "black column " << x;
        }

        // Both paths run on across the sides with the period of their tiles:
        // the road every 16 pixels (rows 96..111), the stones every 32 (rows 192..207).
        int off_path = 0;
        for (auto [top, period] : {std::pair{96, 16}, {192, 32}})
            for (int y = top; y < top + 16; ++y)
                for (int x = 0; x < k.width; ++x)
                    if (x < centre || x >= centre + 256)
                        off_path += wide.at(x, y) != nes.at(((x - centre) % period + period) % period, y);
        EXPECT_EQ(off_path, 0);

        // The sides are mostly grass (the colour of map cell 0, 0), with copies of
        // the scenery scattered over them, also above the rows the analysis reads;
        // the castle's wall colour marks them.
        const uint32_t grass = nes.at(0, 0), wall = nes.at(128, 143);
        ASSERT_NE(grass, wall);
        int side = 0, grassy = 0, walls_above = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < k.width; ++x) {
                if (x >= centre && x < centre + 256)
                    continue;
                ++side;
                grassy += wide.at(x, y) == grass;
                walls_above += y < 80 && wide.at(x, y) == wall;
            }
        EXPECT_GT(grassy, side / 2);
        EXPECT_GT(walls_above, 0);
    }

    ProgramRun narrow = play(dir, TO_MAP, {"--aspect", "4:3"}, {"PMB_PATHDBG=1"});
    ASSERT_EQ(narrow.exit_code, 0) << narrow.err;
    EXPECT_TRUE(has(narrow.err, "path room=0 map=0 lvl=1\n")) << narrow.err;
    EXPECT_FALSE(has(narrow.err, "map=1")) << narrow.err;
}

// Level mode leaves out the status bar's rows; the counters stay in view as
// sprites after the objects', drawn where the console picture has them.
TEST(DemoHeadless, CountersStayInViewInLevelMode)
{
    fs::path dir = make_temp_dir("demo_counters");
    fs::create_directories(dir / "shots");
    ProgramRun run = play(dir, TO_LEVEL + std::string("120 R\n"), {"--aspect", "16:9"},
                          {"PMB_SHOTEVERY=258", "PMB_SHOTDIR=shots"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    ASSERT_TRUE(has(run.out, "scrolling=1")) << run.out;
    const Picture wide = read_bmp(dir / "shots" / "f00258.bmp");
    const Picture nes = read_bmp(dir / "shot.bmp.nes.bmp");
    ASSERT_EQ(wide.width, 432);
    ASSERT_EQ(nes.width, 256);
    // Rows 8..15 are sky in the level but for the counters.
    const uint32_t sky = nes.at(0, 4);
    int figure = 0, differ = 0;
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 256; ++x)
            if (nes.at(x, y) != sky) {
                ++figure;
                differ += wide.at(x, y) != nes.at(x, y);
            }
    EXPECT_GT(figure, 8 * 20);
    EXPECT_EQ(differ, 0);
    int lit = 0;
    for (int y = 224; y < 240; ++y)
        for (int x = 0; x < 432; ++x)
            lit += wide.at(x, y) != 0;
    EXPECT_EQ(lit, 0) << "the bar's rows stay black in level mode";
}

TEST(DemoHeadless, WarpTakesTheEntranceToTheChosenLevel)
{
    fs::path dir = make_temp_dir("demo_warp");
    for (const char* level : {"3", "7"}) {
        ProgramRun run = play(dir, TO_LEVEL, {"--warp", level});
        EXPECT_TRUE(has(run.out + run.err, std::string("level=") + level + " ")) << run.out << run.err;
        EXPECT_FALSE(has(run.err, "--warp not supported")) << run.err;
    }
}

TEST(DemoHeadless, DebugHooksSeeObjectsAndBothKindsOfSound)
{
    fs::path dir = make_temp_dir("demo_debug");
    ProgramRun run = play(dir, TO_LEVEL + std::string("100 R\n10 RA\n30 R\n"), {},
                          {"PMB_OBJDBG=1", "PMB_SNDDBG=1"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has(run.err, "obj ")) << run.err;
    // Pulse 1 carries the melody, pulse 2 the effects.
    EXPECT_GT(sound_count(run.err, 0, "music"), 0) << run.err;
    EXPECT_GT(sound_count(run.err, 1, "sfx"), 0) << run.err;
}

// ---- The special levels' scenery ----

// Plays `frames` frames in all on the level the entrance warps to, keeping
// the picture of every `every`-th frame: shot(dir, n) after it has run.
void play_level(const fs::path& dir, int level, int frames, int every, std::vector<std::string> extra = {})
{
    extra.insert(extra.end(), {"--warp", std::to_string(level), "--filter", "none"});
    ProgramRun run = play(dir, TO_LEVEL + std::to_string(frames - 138) + "\n", extra,
                          {"PMB_SHOTEVERY=" + std::to_string(every), "PMB_SHOTDIR=" + dir.string()});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has(run.out, "level=" + std::to_string(level) + " ")) << run.out;
}

Picture shot(const fs::path& dir, int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "f%05d.bmp", frame);
    return read_bmp(dir / name);
}

struct Box {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The pixels where two shots of one size differ.
std::vector<std::pair<int, int>> differences(const Picture& a, const Picture& b, const Box& area)
{
    std::vector<std::pair<int, int>> found;
    EXPECT_EQ(a.width, b.width);
    for (int y = area.y0; y <= area.y1 && a.width == b.width; ++y)
        for (int x = area.x0; x <= area.x1; ++x)
            if (a.at(x, y) != b.at(x, y))
                found.emplace_back(x, y);
    return found;
}

long count_colour(const Picture& s, const Box& area, uint32_t colour)
{
    long n = 0;
    for (int y = area.y0; y <= area.y1; ++y)
        for (int x = area.x0; x <= area.x1; ++x)
            n += s.at(x, y) == colour;
    return n;
}

constexpr int LEVEL_LAVA = 0x10, LEVEL_STARS = 0x11;

TEST(DemoScenery, LavaShimmersWhereNothingElseMoves)
{
    fs::path dir = make_temp_dir("demo_lava");
    const Box whole = {0, 0, 431, 239};
    // The lava pools: map row 12, columns 6..11 and 18..22; the view starts at the map's left edge.
    const Box pools[] = {{96, 192, 191, 207}, {288, 192, 367, 207}};
    // The last frame's picture is the screenshot, the one before it a shot of its own.
    play_level(dir, LEVEL_LAVA, 181, 180);
    const Picture a = shot(dir, 180);
    ASSERT_EQ(a.width, 432);
    const auto moved = differences(a, read_bmp(dir / "shot.bmp"), whole);
    EXPECT_FALSE(moved.empty());
    for (const auto& [x, y] : moved)
        EXPECT_TRUE(pools[0].contains(x, y) || pools[1].contains(x, y)) << x << "," << y;

    play_level(dir, LEVEL_LAVA, 181, 180, {"--no-extras"});
    EXPECT_TRUE(differences(shot(dir, 180), read_bmp(dir / "shot.bmp"), whole).empty());
}

TEST(DemoScenery, StarsTwinkleOnTheDarkSkyUnlessExtrasAreOff)
{
    fs::path dir = make_temp_dir("demo_stars");
    const Box sky = {0, 0, 431, 191};
    for (bool extras : {true, false}) {
        const std::vector<std::string> extra = extras ? std::vector<std::string>{} : std::vector<std::string>{"--no-extras"};
        play_level(dir, LEVEL_STARS, 320, 15, extra);
        const Picture first = shot(dir, 165);
        ASSERT_EQ(first.width, 432);
        size_t changed = 0;
        // A star dims or sparkles for 20 frames of every 80..159.
        for (int frame = 180; frame <= 315; frame += 15)
            changed += differences(first, shot(dir, frame), sky).size();
        EXPECT_EQ(changed > 0, extras) << "extras " << extras;
    }
}

TEST(DemoScenery, OneColourScreensFollowEachOtherThenTheBrightRoomThenTheMap)
{
    fs::path dir = make_temp_dir("demo_one_colour");
    std::string script = TO_LEVEL;
    for (int screen = 0x55; screen < 0x5B; ++screen)
        script += "4 R\n6\n";
    ProgramRun run = play(dir, script, {"--warp", std::to_string(0x55)});
    EXPECT_TRUE(has(run.out, "level=91 scrolling=0")) << run.out << run.err;
    script += "4 R\n6\n";
    run = play(dir, script, {"--warp", std::to_string(0x55)});
    EXPECT_TRUE(has(run.out, "level=83 scrolling=0")) << run.out << run.err;
    run = play(dir, script + "4 R\n40\n", {"--warp", std::to_string(0x55)});
    EXPECT_TRUE(has(run.out, "level=1 scrolling=0")) << run.out << run.err;
}

TEST(DemoScenery, TheSliderSlidesInFromTheRightBand)
{
    fs::path dir = make_temp_dir("demo_slider");
    constexpr uint32_t WEDGE = 0xC72E00; // colour $16 of the wedge's sprite palette
    for (const char* aspect : {"16:9", "4:3"}) {
        const bool wide = std::string(aspect) == "16:9";
        const int width = wide ? 432 : 256, c = (width - 256) / 2;
        play_level(dir, LEVEL_SLIDER, 220, 4, {"--aspect", aspect});
        long in_band = 0, in_picture = 0;
        for (int frame = 4; frame <= 220; frame += 4) {
            const Picture s = shot(dir, frame);
            ASSERT_EQ(s.width, width);
            if (wide)
                in_band += count_colour(s, {c + 256, 129, width - 1, 160}, WEDGE);
            in_picture += count_colour(s, {c + 8, 129, c + 255, 160}, WEDGE);
        }
        EXPECT_EQ(in_band > 0, wide) << aspect;
        EXPECT_GT(in_picture, 0) << aspect << ": the game's own slider";
    }
}

TEST(DemoScenery, TheBrightRoomIsRebuiltWithItsPictureFrameAndFlower)
{
    fs::path dir = make_temp_dir("demo_bright");
    constexpr int LEVEL_BRIGHT = 0x53;
    constexpr uint32_t LEAF_LIGHT = 0x43F611;
    for (const char* aspect : {"16:9", "4:3"}) {
        const bool wide = std::string(aspect) == "16:9";
        const int width = wide ? 432 : 256;
        play_level(dir, LEVEL_BRIGHT, 160, 160, {"--aspect", aspect});
        const Picture s = shot(dir, 160);
        ASSERT_EQ(s.width, width);
        // The dark object starts at column 16, so the frame's box starts at 16 + W / 2 - 192.
        EXPECT_EQ(s.at(16 + width / 2 - 192 + 60, 31) == 0, wide) << aspect << ": the box's top line";
        EXPECT_EQ(count_colour(s, {0, 0, width - 1, 239}, LEAF_LIGHT) > 0, wide) << aspect << ": the foliage";
    }
}

TEST(DemoScenery, NightSceneShowsItsScenerySideBandsPermitting)
{
    fs::path dir = make_temp_dir("demo_night");
    constexpr uint32_t FIRE_ORANGE = 0xF07818, EYE = 0xFCD878, SHUT_EYE = 0x6C5C20;
    struct Case {
        const char* aspect;
        int width;
        bool shown;
    };
    for (const Case& k : {Case{"16:9", 432, true}, Case{"4:3", 256, false}}) {
        // Frame 380 lies in the shooting star's flight of its second 300-frame period; by 400 it is over.
        play_level(dir, LEVEL_NIGHT, 400, 20, {"--aspect", k.aspect});
        const Picture flying = shot(dir, 380), after = shot(dir, 400);
        ASSERT_EQ(flying.width, k.width);
        const int c = (k.width - 256) / 2;
        const Box left_band = {0, 0, c + 7, 239}, right_band = {c + 256, 0, k.width - 1, 239};
        EXPECT_EQ(!differences(flying, after, {0, 0, k.width - 1, 100}).empty(), k.shown) << k.aspect;
        if (!k.shown) {
            EXPECT_EQ(count_colour(flying, {0, 0, k.width - 1, 239}, FIRE_ORANGE), 0) << k.aspect;
            continue;
        }
        EXPECT_GT(count_colour(flying, left_band, FIRE_ORANGE), 0) << "campfire";
        EXPECT_GT(count_colour(flying, right_band, EYE) + count_colour(flying, right_band, SHUT_EYE), 0) << "creature";
    }
}

// ---- The edge rooms: what their console picture holds at its edges ----

// The colours of the console picture inside `area` that the sky column at
// `sky_x` (rows y0..y1 of the area) does not hold.
std::vector<uint32_t> colours_besides_sky(const Picture& nes, const Box& area, int sky_x)
{
    std::vector<uint32_t> found;
    for (int y = area.y0; y <= area.y1; ++y)
        for (int x = area.x0; x <= area.x1; ++x) {
            const uint32_t c = nes.at(x, y);
            bool known = std::find(found.begin(), found.end(), c) != found.end();
            for (int sy = area.y0; sy <= area.y1 && !known; ++sy)
                known = nes.at(sky_x, sy) == c;
            if (!known)
                found.push_back(c);
        }
    return found;
}

long count_colours(const Picture& s, const Box& area, const std::vector<uint32_t>& colours)
{
    long n = 0;
    for (uint32_t c : colours)
        n += count_colour(s, area, c);
    return n;
}

// Pixels of rows y0..y1 and columns x0..x1 that differ from the one `dx`
// further right and `dy` further down.
long unlike_shifted(const Picture& s, const Box& area, int dx, int dy)
{
    long n = 0;
    for (int y = area.y0; y <= area.y1; ++y)
        for (int x = area.x0; x <= area.x1; ++x)
            n += s.at(x, y) != s.at(x + dx, y + dy);
    return n;
}

// Each edge room is reached from power-on by a script, as a room, and shows
// at the console picture's edges what it is built to show there.
TEST(DemoHeadless, EdgeRoomsShowTheirPatternsAndSingleObjectsAtTheEdges)
{
    using demo_scenes::LEVEL_CLOUD_SEA, demo_scenes::LEVEL_PATTERN_ROOM, demo_scenes::LEVEL_TREE_ROOM;
    fs::path dir = make_temp_dir("demo_edge_rooms");
    // The player walks to the middle, clear of both edges.
    const std::string script = TO_LEVEL + std::string("60 R\n");
    const auto summary = [](int level) { return "level=" + std::to_string(level) + " scrolling=0"; };

    ProgramRun run = play(dir, script, {"--warp", std::to_string(LEVEL_PATTERN_ROOM)});
    ASSERT_TRUE(has(run.out, summary(LEVEL_PATTERN_ROOM))) << run.out << run.err;
    Picture nes = read_bmp(dir / "shot.bmp.nes.bmp");
    ASSERT_EQ(nes.width, 256);
    // Beside the panel (columns 64..191 of rows 32..111), at both edges: bricks
    // 32 wide, not 16, every 8-row course offset by half a brick; below them a
    // checker of 16-pixel squares, 32 wide in all.
    for (const Box& bricks : {Box{8, 0, 31, 151}, Box{192, 0, 223, 151}}) {
        EXPECT_EQ(unlike_shifted(nes, bricks, 32, 0), 0) << bricks.x0;
        EXPECT_GT(unlike_shifted(nes, bricks, 16, 0), 152) << bricks.x0;
        EXPECT_EQ(unlike_shifted(nes, {bricks.x0, 0, bricks.x1, 143}, 16, 8), 0) << bricks.x0;
    }
    for (const Box& floor : {Box{8, 160, 31, 207}, Box{192, 160, 223, 207}}) {
        EXPECT_EQ(unlike_shifted(nes, floor, 32, 0), 0) << floor.x0;
        EXPECT_EQ(unlike_shifted(nes, floor, 16, 0), (floor.x1 - floor.x0 + 1) * 48) << floor.x0;
        EXPECT_EQ(unlike_shifted(nes, floor, 16, 16), 0) << floor.x0;
    }

    run = play(dir, script, {"--warp", std::to_string(LEVEL_TREE_ROOM)});
    ASSERT_TRUE(has(run.out, summary(LEVEL_TREE_ROOM))) << run.out << run.err;
    nes = read_bmp(dir / "shot.bmp.nes.bmp");
    ASSERT_EQ(nes.width, 256);
    // One tree, in the last 16 columns, and one pillar, in the first 16: their
    // colours are nowhere else above the ground.
    const std::vector<uint32_t> tree = colours_besides_sky(nes, {240, 144, 255, 191}, 128);
    const std::vector<uint32_t> pillar = colours_besides_sky(nes, {0, 64, 15, 191}, 128);
    EXPECT_GE(tree.size(), 2u);
    EXPECT_GE(pillar.size(), 2u);
    EXPECT_EQ(count_colours(nes, {0, 0, 239, 191}, tree), 0);
    EXPECT_EQ(count_colours(nes, {16, 0, 255, 191}, pillar), 0);

    run = play(dir, TO_LEVEL + std::string("250\n"), {"--warp", std::to_string(LEVEL_CLOUD_SEA)});
    ASSERT_TRUE(has(run.out, summary(LEVEL_CLOUD_SEA))) << run.out << run.err;
    nes = read_bmp(dir / "shot.bmp.nes.bmp");
    ASSERT_EQ(nes.width, 256);
    // The walkers stay within the last 64 columns, beyond the stone; the
    // player stands in columns 32..47.
    const std::vector<uint32_t> walkers = colours_besides_sky(nes, {192, 176, 255, 191}, 128);
    EXPECT_GT(count_colours(nes, {192, 176, 255, 191}, walkers), 0);
    EXPECT_EQ(count_colours(nes, {56, 176, 159, 191}, walkers), 0);
    // The cloud sea's top is scalloped: its outline starts at several heights.
    std::vector<int> tops;
    for (int x = 8; x < 256; ++x) {
        int y = 192;
        while (y < 224 && nes.at(x, y) == nes.at(128, 100))
            ++y;
        if (std::find(tops.begin(), tops.end(), y) == tops.end())
            tops.push_back(y);
    }
    EXPECT_GE(tops.size(), 5u);
}

TEST(DemoHeadless, SideBandsContinueThePictureInsteadOfBlack)
{
    struct Scene {
        const char* name;
        std::string script;
        std::vector<std::string> args;
    };
    fs::path dir = make_temp_dir("demo_bands");
    write_file(dir / "unknown.nes", counting_game_rom());
    const Scene scenes[] = {
        {"title", "60\n", {"--rom", PMB_DEMO_ROM}},
        {"world map", TO_MAP, {"--rom", PMB_DEMO_ROM}},
        {"arena", TO_LEVEL, {"--rom", PMB_DEMO_ROM, "--warp", "70"}},
        // The counting game's two colours are its frame count and that XOR $15:
        // both bright around frame 52.
        {"a game the player does not know", "52\n", {"--rom", "unknown.nes"}},
    };
    struct Aspect {
        const char* name;
        int width;
    };
    const Aspect aspects[] = {{"4:3", 256}, {"16:10", 384}, {"16:9", 432}, {"21:9", 560}};
    for (const Scene& scene : scenes) {
        write_file(dir / "script.txt", std::vector<uint8_t>(scene.script.begin(), scene.script.end()));
        for (const Aspect& aspect : aspects) {
            SCOPED_TRACE(std::string(scene.name) + " at " + aspect.name);
            std::vector<std::string> args = scene.args;
            args.insert(args.end(), {"--script", "script.txt", "--screenshot", "shot.bmp", "--filter", "none",
                                     "--aspect", aspect.name});
            ProgramRun run = run_pimbly(args, dir);
            ASSERT_EQ(run.exit_code, 0) << run.err;
            const Picture frame = read_bmp(dir / "shot.bmp");
            const Picture console = read_bmp(dir / "shot.bmp.nes.bmp");
            ASSERT_EQ(frame.width, aspect.width);
            ASSERT_EQ(frame.height, 240);
            ASSERT_EQ(console.width, 256);
            if (aspect.width == 256) {
                EXPECT_EQ(frame.pixels, console.pixels) << "the frame is the console picture, columns 0..7 included";
                continue;
            }
            const int c = (aspect.width - 256) / 2;
            for (int side = 0; side < 2; ++side) {
                const int edge = side == 0 ? 8 : 255;
                bool edge_has_black = false;
                for (int y = 0; y < 240; ++y)
                    edge_has_black |= console.at(edge, y) == 0;
                if (edge_has_black)
                    continue;
                const int first = side == 0 ? 0 : c + 256, end = side == 0 ? c + 8 : aspect.width;
                for (int x = first; x < end; ++x) {
                    bool lit = false;
                    for (int y = 0; y < 240 && !lit; ++y)
                        lit = frame.at(x, y) != 0;
                    ASSERT_TRUE(lit) << "column " << x << " is black";
                }
            }
        }
    }
}

TEST(DemoHeadless, CloudDebugPrintsTwoLinesPerFrameOnTheArena)
{
    fs::path dir = make_temp_dir("demo_clouds");
    ProgramRun run = play(dir, TO_LEVEL, {"--warp", "70"}, {"PMB_CLOUDDBG=1", "PMB_RENDERALL=1"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    ASSERT_TRUE(has(run.out + run.err, "level=70 ")) << run.out;
    // Line pairs, left side first, on every frame composed on the arena.
    int pairs = 0;
    size_t at = 0;
    while ((at = run.err.find("side 0 sky ", at)) != std::string::npos) {
        const size_t next = run.err.find('\n', at);
        ASSERT_NE(next, std::string::npos);
        EXPECT_EQ(run.err.compare(next + 1, 11, "side 1 sky "), 0) << run.err.substr(at, 80);
        ++pairs;
        at = next;
    }
    EXPECT_EQ(run.err.find("side 0 sky 53AEFF yc 55\nside 1 sky 53AEFF yc 56\n") == std::string::npos, false)
        << run.err.substr(0, 400);
    // The script's last 40 frames are on the arena; the first of them still
    // shows the map's picture, and with it the map's wide picture.
    EXPECT_GE(pairs, 39);
}

} // namespace
