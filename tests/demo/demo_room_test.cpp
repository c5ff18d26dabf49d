// The demo cartridge's rooms as a player meets them: rebuilt across the whole
// wide picture around the console's own picture, steadily, with the debug
// hooks of room mode and of the sprite-free picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "tests/demo/demo_play.h"
#include "tests/support/bmp_reader.h"

namespace fs = std::filesystem;

namespace {

// The tests here run the player through play() and judge each run by what it leaves behind: the
// debug lines in its error text and the bitmaps in the test's directory. Environment variables
// turn the debug hooks on, and path_lines and sprites_from_oam_dump turn their text into values to
// compare. The exit code is checked before any picture is read, so a failed run is reported with
// its own error text. Successive runs in one test share a directory, so each picture must be read
// before the next run.
constexpr int LEVEL_ROOM = 3;
constexpr int LEVEL_ROOM2 = 4; // a standing flag and a walking enemy

// The "path" lines of PMB_PATHDBG, one per rendered frame.
std::vector<std::string> path_lines(const std::string& err)
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    // Searching backwards from position 0 can only match at the start of a line, so a line that
    // merely contains the word is not taken.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("path ", 0) == 0)
            lines.push_back(line);
    return lines;
}

TEST(DemoRooms, RebuiltAcrossTheWholeWidthAroundTheConsolePicture)
{
    struct Aspect {
        const char* name;
        int width;
    };
    const Aspect aspects[] = {{"16:10", 384}, {"16:9", 432}, {"21:9", 560}};
    fs::path dir = make_temp_dir("demo_rooms");
    for (int level : {LEVEL_ROOM, LEVEL_ROOM2})
        for (const Aspect& a : aspects) {
            const std::string what = "level " + std::to_string(level) + " at " + a.name;
            // The pixels are compared exactly below, hence no filter.
            ProgramRun run = play(dir, TO_LEVEL, {"--warp", std::to_string(level), "--aspect", a.name, "--filter", "none"},
                                  {"PMB_PATHDBG=1"});
            ASSERT_EQ(run.exit_code, 0) << what << run.err;
            const std::vector<std::string> paths = path_lines(run.err);
            ASSERT_FALSE(paths.empty()) << what;
            // Only the last line counts, because the script passes through the title and the map
            // before it reaches the room.
            EXPECT_EQ(paths.back(), "path room=1 map=0 lvl=" + std::to_string(level)) << what;

            const Picture shot = read_bmp(dir / "shot.bmp");
            const Picture nes = read_bmp(dir / "shot.bmp.nes.bmp");
            ASSERT_EQ(shot.width, a.width) << what;
            ASSERT_EQ(shot.height, 240) << what;
            ASSERT_EQ(nes.width, 256) << what;
            // One lit pixel is enough for a column; a side band left unfilled would show up as
            // columns that are zero from top to bottom.
            for (int x = 0; x < shot.width; ++x) {
                bool lit = false;
                for (int y = 0; y < 240 && !lit; ++y)
                    lit = shot.at(x, y) != 0;
                EXPECT_TRUE(lit) << what << ": column " << x << " is black";
            }
            // At width 432 the console's picture starts at column (432 - 256) / 2 = 88, so its
            // column 8, the first one compared, is column 96 of the shot.
            const int centre = (a.width - 256) / 2;
            for (int y = 0; y < 240; ++y)
                for (int x = 8; x < 256; ++x)
                    ASSERT_EQ(shot.at(centre + x, y), nes.at(x, y)) << what << ": pixel " << x << "," << y;
        }
}

TEST(DemoRooms, StayInRoomModeFrameAfterFrameWhileThePlayerMoves)
{
    fs::path dir = make_temp_dir("demo_room_steady");
    // The walk adds 60 + 10 + 30 + 60 + 10 + 60 = 230 frames to the way in, which leaves some
    // slack over the 200 room frames required at the end.
    const std::string walk = std::string(TO_LEVEL) + "60 R\n10 RA\n30 R\n60 L\n10 LA\n60 L\n";
    for (int level : {LEVEL_ROOM, LEVEL_ROOM2}) {
        // Path lines come one per rendered frame, so the frame count below depends on every frame
        // being rendered.
        ProgramRun run = play(dir, walk, {"--warp", std::to_string(level), "--aspect", "21:9"},
                              {"PMB_PATHDBG=1", "PMB_RENDERALL=1"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const std::vector<std::string> paths = path_lines(run.err);
        const std::string room = "path room=1 map=0 lvl=" + std::to_string(level);
        // Lines before the first room frame belong to the way in and are skipped. From there on a
        // single line of another kind fails the test.
        size_t first = 0;
        while (first < paths.size() && paths[first] != room)
            ++first;
        ASSERT_LT(first, paths.size()) << "level " << level << " never shown as a room";
        for (size_t i = first; i < paths.size(); ++i)
            ASSERT_EQ(paths[i], room) << "level " << level << ", frame " << i;
        EXPECT_GT(paths.size() - first, 200u) << "the whole walk is in the room";
    }
}

TEST(DemoRooms, DebugSweepReportsEveryShiftedView)
{
    fs::path dir = make_temp_dir("demo_room_sweep");
    ProgramRun run = play(dir, TO_ROOM, {"--aspect", "16:9"}, {"PMB_ROOMDBG=1", "PMB_PATHDBG=1"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Starting at -1 makes a sweep without an unshifted line fail the threshold below.
    int lines = 0, best = -1, unshifted = -1;
    std::istringstream in(run.err);
    for (std::string line; std::getline(in, line);) {
        int dy = 0, dx = 0, matches = 0, samples = 0;
        if (std::sscanf(line.c_str(), "dy %d dx %d match %d/%d", &dy, &dx, &matches, &samples) != 4)
            continue;
        ++lines;
        // With 1440 samples to a view, the 792 matches required below are 55 percent.
        EXPECT_EQ(samples, 1440) << line;
        best = std::max(best, matches);
        if (dy == 0 && dx == 0)
            unshifted = matches;
    }
    EXPECT_EQ(lines, 13 * 5) << "one frame, one sweep";
    EXPECT_GE(unshifted, 792) << "the room is accepted on the unshifted count";
    // Another shift may tie with the unshifted view but must not beat it.
    EXPECT_EQ(best, unshifted) << "the room lines up where the camera says";
    EXPECT_TRUE(has(run.err, "path room=1 map=0 lvl=3")) << run.err;
}

struct Sprite {
    int x, y, tile;
};

std::vector<Sprite> sprites_from_oam_dump(const std::string& err)
{
    std::vector<Sprite> sprites;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        int slot = 0, y = 0, x = 0;
        unsigned tile = 0, attributes = 0;
        // The tile is read as hexadecimal, so t=58 gives 0x58. All five fields must parse for a
        // line to count, though slot and attributes are then dropped.
        if (std::sscanf(line.c_str(), "spr %d y=%d t=%x a=%x x=%d", &slot, &y, &tile, &attributes, &x) == 5)
            sprites.push_back({x, y, int(tile)});
    }
    return sprites;
}

TEST(DemoRooms, SpriteFreePictureDropsTheWalkerAndKeepsTheStandingFlag)
{
    constexpr int WALKER_TILES = 0x20, FLAG_TILES = 0x58; // eight tiles each in the sprite table
    fs::path dir = make_temp_dir("demo_room_bgpic");
    const fs::path dump = dir / "background.bmp";
    ProgramRun run = play(dir, TO_LEVEL, {"--warp", std::to_string(LEVEL_ROOM2), "--aspect", "16:9"},
                          {"PMB_BGPICDUMP=" + dump.string(), "PMB_OAMDBG=1"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Picture background = read_bmp(dump);
    const Picture nes = read_bmp(dir / "shot.bmp.nes.bmp");
    ASSERT_EQ(background.width, 256);
    ASSERT_EQ(background.height, 240);
    ASSERT_EQ(nes.width, 256);

    // Each sprite shows in rows y + 1 .. y + 8 of the picture.
    const auto differing = [&](const Sprite& s, int margin) {
        // A margin of 0 covers the sprite's own 8 by 8 pixels, and a margin of 4 a 16 by 16 square
        // around it. Parts outside the picture are skipped: a sprite with y = 236 is counted in
        // rows 237 to 239 only.
        int count = 0;
        for (int y = s.y + 1 - margin; y <= s.y + 8 + margin; ++y)
            for (int x = s.x - margin; x < s.x + 8 + margin; ++x)
                if (x >= 0 && x < 256 && y >= 0 && y < 240)
                    count += background.at(x, y) != nes.at(x, y);
        return count;
    };
    int walker = 0, flag = 0, walker_painted = 0;
    for (const Sprite& s : sprites_from_oam_dump(run.err)) {
        if (s.tile >= WALKER_TILES && s.tile < WALKER_TILES + 8) {
            ++walker;
            walker_painted += differing(s, 0);
        } else if (s.tile >= FLAG_TILES && s.tile < FLAG_TILES + 8) {
            ++flag;
            // The margin takes in the scenery next to the flag, which must be unchanged as well.
            EXPECT_EQ(differing(s, 4), 0) << "the flag at " << s.x << "," << s.y << " is kept";
        }
    }
    ASSERT_EQ(walker, 4) << run.err;
    ASSERT_EQ(flag, 2) << run.err;
    // Four sprites cover at most 256 pixels, and those where the scenery has the same colour as
    // the console's picture do not count.
    EXPECT_GT(walker_painted, 40) << "the walker's pixels are replaced by scenery";

    // Nothing else changes: every differing pixel lies around the walker.
    const std::vector<Sprite> sprites = sprites_from_oam_dump(run.err);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 256; ++x) {
            if (background.at(x, y) == nes.at(x, y))
                continue;
            bool near_walker = false;
            // The box reaches four columns beyond the sprite on either side and three rows above
            // and below it, since the sprite itself fills rows y + 1 to y + 8.
            for (const Sprite& s : sprites)
                near_walker |= s.tile >= WALKER_TILES && s.tile < WALKER_TILES + 8 && x >= s.x - 4 &&
                               x <= s.x + 11 && y >= s.y - 2 && y <= s.y + 11;
            ASSERT_TRUE(near_walker) << "pixel " << x << "," << y;
        }
}

} // namespace
