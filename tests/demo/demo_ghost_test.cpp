// Personal bests and the ghost on the demo cartridge, run in the test's own
// process as the window runs them: every frame through the frames that count,
// then the wide picture composed and the ghost drawn over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "frontend/state/counted_frames.h"
#include "frontend/state/ghost.h"
#include "frontend/state/level_attempt.h"
#include "frontend/state/level_retry.h"
#include "frontend/state/movie.h"
#include "frontend/state/personal_bests.h"
#include "frontend/state/save_state.h"
#include "frontend/ui/toast.h"
#include "render/ghost_hero.h"
#include "render/wide_view.h"
#include "tests/demo/demo_frames.h"
#include "tests/demo/demo_play.h"
#include "tests/support/bmp_reader.h"
#include "tests/support/fnv1a.h"
#include "tests/support/run_program.h"

namespace {

#ifdef PMB_DEMO_ROM

// What a frame left: the picture shown, the machine's state and its sound.
struct Seen {
    uint64_t picture, state, sound;
    bool operator==(const Seen&) const = default;
};

struct DemoGhost : DemoFrames {
    std::filesystem::path dir = make_temp_dir("demo-ghost");
    FrameKnowledge knowledge_before = machine.knowledge;

    void TearDown() override
    {
        keep_personal_bests(false);
        forget_ghost(ghost);
        empty_ring();
        machine.knowledge = knowledge_before;
        DemoFrames::TearDown();
        std::filesystem::remove_all(dir);
    }

    // Powered on afresh, as the window starts, bests kept in the test's folder.
    // The bests in a folder of their own for each `bests` name.
    void power_on(bool ghost_on, bool keep = true, int width = 432, const std::string& bests = "")
    {
        forget_ghost(ghost); // its Console reads the image start() replaces
        start(width);
        machine.knowledge = FrameKnowledge{};
        set_folder(settings.base_path, (dir / bests).string().c_str());
        settings.ghost = ghost_on;
        keep_personal_bests(keep);
    }

    // One frame as the window runs it (or, `counted` false, the game's frame
    // alone), its picture composed with the ghost over it.
    Seen frame_seen(uint8_t buttons, bool counted = true)
    {
        game->pad1_buttons = buttons;
        if (counted)
            run_counted_frame();
        else
            run_game_frame(machine, Cheats{});
        ApuState& apu = machine.audio.apu;
        const uint64_t sound = fnv1a(apu.sample_buffer, sizeof(int16_t) * size_t(apu.sample_count));
        apu.sample_count = 0;
        render_wide_frame(picture_choices(settings));
        draw_ghost();
        return {fnv1a(wide_frame.pixels, sizeof(uint32_t) * size_t(wide_frame.width) * WIDE_HEIGHT),
                console_checksum(game), sound};
    }

    // Into the demo's first level from power-on, right for `walk` frames,
    // and back to the map with Select; `each` sees every frame.
    template <typename Each>
    void play_level(int walk, Each each, bool counted = true)
    {
        const struct {
            int frames;
            uint8_t buttons;
        } steps[] = {{60, 0}, {4, BUTTON_START}, {30, 0}, {4, BUTTON_A}, {40, 0},
                     {walk, BUTTON_RIGHT}, {10, BUTTON_RIGHT | BUTTON_A}, {4, BUTTON_SELECT}, {60, 0}};
        for (const auto& s : steps)
            for (int i = 0; i < s.frames; ++i)
                each(frame_seen(s.buttons, counted));
    }
    void play_level(int walk)
    {
        play_level(walk, [](const Seen&) {});
    }

    const LevelTimer& timer() const { return machine.knowledge.level_timer; }
    PersonalBest best_on_file() const { return load_bests(bests_path(rom_image.mark)).level[timer().level]; }
};

TEST_F(DemoGhost, AFasterRunWithoutAssistanceBecomesTheBestWithItsMovie)
{
    const struct {
        const char* what;
        int walk;
        bool assisted;
        bool best;        // becomes the best
        const char* diff; // in the toast after the time
    } runs[] = {
        {"the first run", 120, false, true, ""},
        {"a slower run", 160, false, false, "  +"},
        {"a faster run with assistance", 40, true, false, "  -"},
        {"a faster run", 60, false, true, "  -"},
    };
    uint32_t best = 0;
    for (const auto& run : runs) {
        power_on(false);
        play_level(run.walk, [&](const Seen&) {
            if (run.assisted && timer().running && timer().frames == 20)
                machine.knowledge.level_timer.assisted = true; // as a rewind or a cheat would
        });
        ASSERT_TRUE(timer().has_split && !timer().running) << run.what;
        const uint32_t frames = timer().frames;
        char time[16];
        format_level_time(frames, time, sizeof time);
        const std::string toast = current_toast();
        EXPECT_EQ(toast.rfind(std::string(time) + run.diff, 0), 0u) << run.what << ": " << toast;
        EXPECT_EQ(toast.find("assisted") != std::string::npos, run.assisted) << run.what << ": " << toast;
        if (run.best)
            best = frames;
        const PersonalBest kept = best_on_file();
        EXPECT_EQ(kept.frames, best) << run.what << " took " << frames;
        EXPECT_EQ(std::strlen(kept.date), 10u) << run.what;

        Movie movie;
        std::string error;
        ASSERT_TRUE(read_movie(best_movie_path(rom_image.mark, timer().level).c_str(), movie, error)) << error;
        EXPECT_EQ(movie.buttons.size(), best) << run.what << ": the best's movie holds it whole";
        EXPECT_EQ(movie.state.size(), MOVIE_STATE_SIZE) << run.what << ": from the level's entry";
        EXPECT_EQ(movie.cartridge, rom_image.mark);
    }
}

// The ghost replays the best run while the player plays the level again: the
// very same run, when its hero stands on the player's in every frame, or a
// slower one, when it runs ahead, seen. Either way nothing the player's game
// does, sounds or keeps differs from the game run alone.
TEST_F(DemoGhost, AGhostLiesOverThePlayerReplayingTheSameRunAndChangesNothingElse)
{
    constexpr int BEST_WALK = 100, SLOWER_WALK = 140;
    const struct {
        const char* what;
        int walk;
        bool ghost_on;
        int width, best_width;
    } cases[] = {
        {"Ghost off", BEST_WALK, false, 432, 432},
        {"the same run", BEST_WALK, true, 432, 432},
        {"the same run at 4:3", BEST_WALK, true, 256, 256},
        {"the same run at 21:9", BEST_WALK, true, 560, 560},
        {"a slower run", SLOWER_WALK, true, 432, 432},
        // The ghost's frames run with its own spawn distance in the ROM image,
        // the player's with theirs.
        {"a best made at 16:9 raced at 21:9", BEST_WALK, true, 560, 432},
    };
    // Each best and each run alone is made once, for the cases that share it.
    std::map<int, uint32_t> best_frames;
    std::map<std::pair<int, int>, std::vector<Seen>> runs_alone;
    for (const auto& k : cases) {
        const std::string bests = "bests-" + std::to_string(k.best_width);
        if (!best_frames.count(k.best_width)) {
            power_on(false, true, k.best_width, bests);
            play_level(BEST_WALK);
            best_frames[k.best_width] = best_on_file().frames;
        }
        const uint32_t frames = best_frames[k.best_width];
        ASSERT_GT(frames, 0u) << k.what;
        std::vector<Seen>& alone = runs_alone[{k.walk, k.width}];
        if (alone.empty()) {
            power_on(false, false, k.width);
            play_level(k.walk, [&](const Seen& s) { alone.push_back(s); }, false);
        }

        power_on(k.ghost_on, true, k.width, bests);
        size_t n = 0;
        uint32_t ghost_frames = 0, apart = 0, hero_frames = 0, pictures_differ = 0;
        play_level(k.walk, [&](const Seen& s) {
            ASSERT_LT(n, alone.size());
            EXPECT_EQ(s.state, alone[n].state) << k.what << " frame " << n;
            EXPECT_EQ(s.sound, alone[n].sound) << k.what << " frame " << n;
            pictures_differ += s.picture != alone[n].picture;
            ++n;
            if (!ghost.running)
                return;
            ++ghost_frames;
            TilePlacement mine[MAX_LAYOUT_TILES], its[MAX_LAYOUT_TILES];
            const int count = hero_tiles(game, wide_view.view_x, wide_view.view_y, mine);
            const int ghost_count = hero_tiles(ghost.machine.console, wide_view.view_x, wide_view.view_y, its);
            hero_frames += count > 0;
            bool same = count == ghost_count;
            for (int i = 0; same && i < count; ++i)
                same = mine[i].pattern_address == its[i].pattern_address && mine[i].palette == its[i].palette &&
                       mine[i].x == its[i].x && mine[i].y == its[i].y && mine[i].flags == its[i].flags;
            apart += !same;
        });
        EXPECT_EQ(n, alone.size()) << k.what;
        if (!k.ghost_on) {
            EXPECT_EQ(ghost_frames, 0u) << k.what;
            EXPECT_EQ(pictures_differ, 0u) << k.what << ": the picture is the game's alone";
        } else if (k.walk == BEST_WALK && k.width == k.best_width) {
            EXPECT_EQ(ghost_frames, frames - 1) << k.what << ": from the frame after the entry to the level's end";
            EXPECT_GT(hero_frames, frames / 2) << k.what << ": the hero is in the picture";
            EXPECT_EQ(apart, 0u) << k.what;
            // Half of a colour and half of the same colour is that colour.
            EXPECT_EQ(pictures_differ, 0u) << k.what;
        } else if (k.width != k.best_width) {
            EXPECT_EQ(ghost_frames, frames - 1) << k.what;
        } else {
            // Its run ends first: its last frame is back on the map, not drawn.
            EXPECT_EQ(ghost_frames, frames - 1) << k.what << ": the best's whole run, ahead of the player";
            EXPECT_GT(apart, 0u) << k.what;
            EXPECT_GT(pictures_differ, 0u) << k.what << ": the ghost is seen";
        }
    }
}

// A retry goes back to the level's entry: the run starts over there, and so
// does the ghost, in step with it again; a best made after the retry is the
// retried run, its movie from the entry.
TEST_F(DemoGhost, ARetryStartsTheRunAndTheGhostOverAtTheEntry)
{
    power_on(false);
    play_level(100);
    const uint32_t first = best_on_file().frames;

    power_on(true);
    int retries = 0;
    uint32_t played_after_retry = 0;
    bool in_step = true;
    play_level(60, [&](const Seen&) {
        if (timer().running && timer().frames == 50 && retries == 0) {
            ASSERT_TRUE(retry_level());
            ++retries;
        } else if (retries == 1 && timer().running) {
            if (played_after_retry == 0)
                played_after_retry = ghost.played;
            in_step = in_step && ghost.running && ghost.played == timer().frames;
        }
    });
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(played_after_retry, 1u) << "the ghost's first frame again, with the player's";
    EXPECT_TRUE(in_step);
    const PersonalBest best = best_on_file();
    EXPECT_LT(best.frames, first) << "the retried run, shorter, is the best";
    Movie movie;
    std::string error;
    ASSERT_TRUE(read_movie(best_movie_path(rom_image.mark, timer().level).c_str(), movie, error)) << error;
    EXPECT_EQ(movie.buttons.size(), best.frames) << "from the entry the retry went back to";
}

// Headless, PMB_GHOST names the movie a ghost replays from each level's entry:
// the wide picture shows it, the console's own picture is the same, and a
// movie that is none, or starts at power-on, stops the run before it starts.
TEST(DemoGhostHeadless, PmbGhostDrawsAGhostFromAMovie)
{
    const std::filesystem::path dir = make_temp_dir("demo-ghost-headless");
    const std::string states = "PMB_STATEDIR=" + dir.string() + "/";
    // A movie from the world map: into the level and off to the right.
    ASSERT_EQ(play(dir, TO_MAP, {}, {states, "PMB_SAVE=1"}).exit_code, 0);
    const ProgramRun recorded = play(dir, "4 A\n40\n120 R\n", {"--record", "ghost.pmv"}, {states, "PMB_LOAD=1"});
    ASSERT_EQ(recorded.exit_code, 0) << recorded.err;
    ASSERT_EQ(play(dir, TO_MAP, {"--record", "from-power-on.pmv"}).exit_code, 0);

    // The player enters the level and stands while the ghost walks on.
    const std::string script = std::string(TO_LEVEL) + "60\n";
    const ProgramRun plain = play(dir, script);
    const Picture without = read_bmp(dir / "shot.bmp"), nes_without = read_bmp(dir / "shot.bmp.nes.bmp");
    const ProgramRun ghosted = play(dir, script, {}, {"PMB_GHOST=ghost.pmv"});
    const Picture with = read_bmp(dir / "shot.bmp"), nes_with = read_bmp(dir / "shot.bmp.nes.bmp");
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    ASSERT_EQ(ghosted.exit_code, 0) << ghosted.err;
    ASSERT_GT(with.width, 0);
    EXPECT_EQ(plain.out, ghosted.out) << "the same game";
    EXPECT_EQ(nes_with.pixels, nes_without.pixels) << "the console's own picture is the game's alone";
    EXPECT_NE(with.pixels, without.pixels) << "the ghost is drawn";

    const struct {
        const char* movie;
        const char* said;
    } refused[] = {
        {"missing.pmv", "PMB_GHOST: Couldn't read the movie missing.pmv"},
        {"script.txt", "PMB_GHOST: script.txt, line 1"},
        {"from-power-on.pmv", "starts at power-on"},
    };
    for (const auto& r : refused) {
        const ProgramRun run = play(dir, script, {}, {std::string("PMB_GHOST=") + r.movie});
        EXPECT_EQ(run.exit_code, 1) << r.movie;
        EXPECT_TRUE(has(run.err, r.said)) << r.movie << ": " << run.err;
        EXPECT_FALSE(has(run.out, "saved")) << r.movie << ": refused before the run";
    }
    std::filesystem::remove_all(dir);
}

#endif

} // namespace
