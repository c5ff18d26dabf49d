// Movies and ROM files far larger than any real one, given to the player as a
// user would: each run ends with its message and exit code, and its memory
// stays small whatever the file's size. Files whose content does not matter
// are made sparse, so they take next to no disk.
#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "frontend/shell/rom_file.h"
#include "frontend/state/movie_file.h"
#include "tests/support/run_program.h"
#include "tests/support/test_game.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t MB = 1 << 20;
constexpr uint64_t GB = 1 << 30;
// Peak memory of a run on any file below 64 MB, with room for the sanitizers.
constexpr long PEAK_LIMIT_KB = 200 * 1024;

const std::string MOVIE_HEAD = "pimbly-movie 1\ncartridge 0\nrules lives=off health=off warp=off flicker=original "
                               "width=432\nstart power-on\n";

// `head`, then `line` as often as it fits, then newlines to `size` bytes.
void write_repeated(const fs::path& path, const std::string& head, const std::string& line, uint64_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::string block;
    while (block.size() + line.size() <= MB)
        block += line;
    uint64_t left = size - head.size();
    std::fwrite(head.data(), 1, head.size(), f);
    for (; left >= block.size(); left -= block.size())
        std::fwrite(block.data(), 1, block.size(), f);
    const std::string tail = block.substr(0, left - left % line.size()) + std::string(left % line.size(), '\n');
    std::fwrite(tail.data(), 1, tail.size(), f);
    ASSERT_EQ(std::fclose(f), 0);
    ASSERT_EQ(fs::file_size(path), size);
}

// `head`, then a hole of zeros to `size` bytes.
void write_sparse(const fs::path& path, const std::vector<uint8_t>& head, uint64_t size)
{
    write_file(path, head);
    ASSERT_EQ(truncate(path.c_str(), off_t(size)), 0);
}

// Room for one file of `bytes` written for real, with as much again to spare.
bool room_for(const fs::path& dir, uint64_t bytes)
{
    struct statvfs st {};
    return statvfs(dir.c_str(), &st) == 0 && uint64_t(st.f_bavail) * st.f_frsize > 2 * bytes;
}

struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    int exit_code;
    std::string err; // part of standard error
};

// Each file is made just before its run and removed after it.
void expect_runs(const fs::path& dir, const Case& k, const std::vector<std::string>& args)
{
    k.make(dir / k.name);
    ProgramRun run = run_pimbly(args, dir);
    EXPECT_EQ(run.exit_code, k.exit_code) << k.name << "\n" << run.err;
    EXPECT_NE(run.err.find(k.err), std::string::npos) << k.name << "\n" << run.err;
    EXPECT_GT(run.peak_kb, 0) << k.name;
    EXPECT_LT(run.peak_kb, PEAK_LIMIT_KB) << k.name;
    fs::remove(dir / k.name);
}

TEST(OversizedFiles, MoviesAreRefusedAtTheirBadLineInLittleMemory)
{
    const fs::path dir = make_temp_dir("OversizedMovies");
    if (!room_for(dir, 64 * MB))
        GTEST_SKIP() << "no room on the disk for a 64 MB movie";
    write_file(dir / "game.nes", counting_game_rom());
    const std::string quibs_line = std::to_string(5 + MOVIE_MAX_EVENTS);
    const Case cases[] = {
        // The frames' buttons fill up to the limit before the refusal.
        {"ones.pmv", [](const fs::path& p) { write_repeated(p, MOVIE_HEAD, "1\n", 64 * MB); }, 1,
         "ones.pmv, line 2160005: the movie is longer than 2160000 frames"},
        {"bad-at-5.pmv", [](const fs::path& p) { write_repeated(p, MOVIE_HEAD + "jump\n", "1\n", 64 * MB); },
         1, "bad-at-5.pmv, line 5: expected \"<frames> [buttons]\""},
        {"quibs.pmv", [](const fs::path& p) { write_repeated(p, MOVIE_HEAD, "quibs\n", 64 * MB); }, 1,
         "quibs.pmv, line " + quibs_line + ": the movie has more than 1000000 rules, quibs and reset lines"},
        {"words.pmv", [](const fs::path& p) { write_repeated(p, "", "jump ", 10 * MB); }, 1,
         "words.pmv, line 1: the line is longer than 1048576 characters"},
        {"zeros.pmv", [](const fs::path& p) { write_sparse(p, {MOVIE_HEAD.begin(), MOVIE_HEAD.end()}, 64 * MB); },
         1, "zeros.pmv, line 5: the line is longer than"},
        {"zeros-1g.pmv", [](const fs::path& p) { write_sparse(p, {MOVIE_HEAD.begin(), MOVIE_HEAD.end()}, GB); },
         1, "Couldn't read the movie zeros-1g.pmv"},
    };
    for (const Case& k : cases)
        expect_runs(dir, k, {"--rom", "game.nes", "--play", k.name, "--screenshot", "shot.bmp"});
}

TEST(OversizedFiles, RomsAreCheckedByTheirHeaderWithoutBeingReadWhole)
{
    const fs::path dir = make_temp_dir("OversizedRoms");
    const std::vector<uint8_t> game = counting_game_rom();
    auto game_then_zeros = [&](uint64_t extra) {
        return [&game, extra](const fs::path& p) { write_sparse(p, game, game.size() + extra); };
    };
    // A header naming the most NES 2.0 can: about 96 MB, more than the file holds.
    std::vector<uint8_t> largest(game.begin(), game.begin() + 16);
    largest[4] = largest[5] = largest[9] = 0xFF;
    largest[7] = (largest[7] & 0xF0) | 0x08;
    const Case cases[] = {
        {"zeros.nes", [](const fs::path& p) { write_sparse(p, {}, 64 * MB); }, 1, "bad ROM: zeros.nes\n"},
        {"zeros-1g.nes", [](const fs::path& p) { write_sparse(p, {}, GB); }, 1, "bad ROM: zeros-1g.nes\n"},
        {"named-96mb.nes", [&](const fs::path& p) { write_sparse(p, largest, 64 * MB); }, 1, "ROM truncated\n"},
        {"junk-64mb.nes", game_then_zeros(64 * MB), 1,
         "junk-64mb.nes is far longer than the cartridge its header describes: more than 1 MB follows the data"},
        {"junk-1g.nes", game_then_zeros(GB), 1, "junk-1g.nes is far longer than the cartridge"},
        {"junk-1mb-and-1.nes", game_then_zeros(ROM_MAX_TRAILING + 1), 1, "is far longer than the cartridge"},
        // A dump may carry a little after its data: a title block, or up to a megabyte of padding.
        {"title.nes", game_then_zeros(128), 0, "unknown ROM revision"},
        {"junk-1mb.nes", game_then_zeros(ROM_MAX_TRAILING), 0, "unknown ROM revision"},
    };
    for (const Case& k : cases)
        expect_runs(dir, k, {"--rom", k.name, "--screenshot", "shot.bmp"});
}

} // namespace
