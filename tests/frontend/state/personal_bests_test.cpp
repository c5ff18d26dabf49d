/*
 * Checks the best times kept for each level: their text form, their file, and the line shown when
 * a level is finished. Records built in memory are written and read back, and hand-written text
 * shows which lines the reader takes and which it skips. Comparisons of whole records go over
 * every level, so a value stored at the wrong level fails as well. A frame count of 0 stands for
 * no best throughout.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "frontend/state/personal_bests.h"
#include "tests/support/run_program.h"

namespace {

PersonalBest best(uint32_t frames, const char* date)
{
    PersonalBest b;
    b.frames = frames;
    std::snprintf(b.date, sizeof b.date, "%s", date);
    return b;
}

void expect_same(const PersonalBests& got, const PersonalBests& want, const std::string& what)
{
    for (int level = 0; level < BEST_LEVELS; ++level) {
        EXPECT_EQ(got.level[level].frames, want.level[level].frames) << what << " level " << level;
        EXPECT_STREQ(got.level[level].date, want.level[level].date) << what << " level " << level;
    }
}

TEST(PersonalBests, AreWrittenAndReadBackOneLineALevel)
{
    PersonalBests bests;
    bests.level[0] = best(1, "2026-01-02");
    bests.level[12] = best(3748, "2026-12-19");
    bests.level[255] = best(216000, "1999-12-31");
    // Only the three levels that were set get a line; those still at 0 frames are left out. Levels
    // 0 and 255 are the two ends of the range.
    EXPECT_EQ(bests_text(bests), "0 1 2026-01-02\n12 3748 2026-12-19\n255 216000 1999-12-31\n");

    const std::filesystem::path dir = make_temp_dir("personal-bests");
    const std::string path = (dir / "saves" / "bests-0000abcd.txt").string();
    ASSERT_TRUE(save_bests(path, bests)) << "the saves folder is made when missing";
    expect_same(load_bests(path), bests, "read back");
    expect_same(load_bests((dir / "none.txt").string()), PersonalBests{}, "no file");
    expect_same(load_bests(dir.string()), PersonalBests{}, "a folder");
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a loader
    // that tried would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    expect_same(load_bests((dir / "pipe").string()), PersonalBests{}, "a pipe is never opened");
    std::filesystem::remove_all(dir);
}

TEST(PersonalBests, ABadFileGivesOnlyTheLinesThatHoldABest)
{
    const struct {
        const char* line;
        uint32_t frames; // of level 5 once read; 0 when skipped
    } cases[] = {
        {"5 100 2026-01-01", 100},
        {"  5\t100  2026-01-01  \r", 100},
        {"5 100 2026-01-01x", 0},
        {"5 100 2026-1-01", 0},
        {"5 100", 0},
        {"5 0 2026-01-01", 0},
        {"5 -3 2026-01-01", 0},
        {"5 abc 2026-01-01", 0},
        {"5 36000001 2026-01-01", 0},      // more frames than a movie holds
        {"5 99999999999999 2026-01-01", 0}, // no wrap-around into a small count
        {"-5 100 2026-01-01", 0},
        {"005 100 2026-01-01", 100},
        {"5100 2026-01-01", 0},
        {"", 0},
    };
    // Each line is read alone into fresh records, so a skipped line leaves level 5 at 0 frames.
    for (const auto& k : cases) {
        const std::string text = k.line;
        EXPECT_EQ(read_bests_text(text.data(), text.size()).level[5].frames, k.frames) << '"' << k.line << '"';
    }
    // Cut to eight bits, 256 would become level 0 and 1000 level 232. Comparing all levels with
    // empty records catches that too.
    const std::string other_levels = "256 100 2026-01-01\n1000 100 2026-01-01\n";
    const PersonalBests none = read_bests_text(other_levels.data(), other_levels.size());
    expect_same(none, PersonalBests{}, "levels beyond 255");

    // Of two lines for a level the faster counts, whichever comes first; odd
    // bytes, a line far longer than any and a missing last newline do no harm.
    std::string text = "7 500 2026-01-01\n7 400 2026-01-02\n7 450 2026-01-03\n";
    // The explicit length keeps the zero byte in front, where a plain C string would end. Ten also
    // takes in the literal's closing zero, which lands at the start of the next line.
    text += std::string("\0\xff\x80 junk\n", 10);
    text += std::string(100000, '9') + "\n";
    text += "8 12 2026-03-04";
    const PersonalBests read = read_bests_text(text.data(), text.size());
    EXPECT_EQ(read.level[7].frames, 400u);
    EXPECT_STREQ(read.level[7].date, "2026-01-02");
    EXPECT_EQ(read.level[8].frames, 12u);
    EXPECT_EQ(read.level[9].frames, 0u);
}

TEST(PersonalBests, TheSplitSaysTheTimeAndTheDifferenceInTheHundredthsBothShow)
{
    // The difference is taken between the two times as shown, not between the frame counts. For
    // 7748 against 3748 that is 12892 - 6236 = 6656 hundredths, or +1:06.56. A best of 0 leaves
    // the difference out, an equal time shows +0.00, and the assisted mark comes last in either
    // case.
    const struct {
        uint32_t frames, best;
        bool assisted;
        const char* text;
    } cases[] = {
        {3748, 0, false, "1:02.36"},              // no best yet
        {3719, 3748, false, "1:01.88  -0.48"},    // 6188 - 6236 hundredths
        {3777, 3748, false, "1:02.84  +0.48"},
        {3748, 3748, false, "1:02.36  +0.00"},
        {7748, 3748, false, "2:08.92  +1:06.56"}, // a minute or more shows its minutes
        {3719, 3748, true, "1:01.88  -0.48  assisted"},
        {3748, 0, true, "1:02.36  assisted"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(split_text(k.frames, k.best, k.assisted), k.text) << k.frames << " against " << k.best;
}

} // namespace
