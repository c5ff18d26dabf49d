/*
 * Checks the text form of movies, both what the writer produces and what the reader accepts or
 * refuses. Samples are built in memory or spelled out as text, then go through one helper that
 * reads the same text from memory and from a temporary file and requires both readings to agree.
 * Movies that are read are compared by content; refusals are compared by the start of their
 * message, which carries the line number. The tests share only constant text, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "frontend/state/movie_file.h"

namespace {

Movie sample_movie()
{
    Movie m;
    m.cartridge = 0x1a2b3c4d;
    m.rules.warp = 5;
    m.rules.picture_width = 256;
    m.buttons = {0, 0, 0x08, 0x81, 0x81, 0x81, 0xFF, 0};
    // The events are in frame order, and each comes before the frame it names. The one at 8 equals
    // the number of frames, so it belongs after the last input. The one at 4 falls inside the run
    // of three 0x81 frames and must split it when written.
    m.events = {{0, MovieEventKind::quibs, {}},
                {3, MovieEventKind::rules, GameRules{true, false, -1, true, 560}},
                {4, MovieEventKind::reset, {}},
                {8, MovieEventKind::quibs, {}}};
    m.checksum = 0x0123456789abcdefull;
    return m;
}

// Compares the parts a movie's text carries. The sizes are checked first so that one index is
// valid in both lists, and an event's rules count only when its kind is rules, since the other
// kinds write none.
bool same(const Movie& a, const Movie& b)
{
    if (a.events.size() != b.events.size())
        return false;
    for (size_t i = 0; i < a.events.size(); ++i)
        if (a.events[i].frame != b.events[i].frame || a.events[i].kind != b.events[i].kind ||
            (a.events[i].kind == MovieEventKind::rules && !(a.events[i].rules == b.events[i].rules)))
            return false;
    return a.cartridge == b.cartridge && a.rules == b.rules && a.state == b.state && a.buttons == b.buttons &&
           a.checksum == b.checksum;
}

// Reads `text` from memory and, line by line, from a file: both must give the
// same movie or the same refusal.
bool read_both(const std::string& text, Movie& movie, std::string& error)
{
    const bool read = read_movie_text(text.data(), text.size(), movie, error);
    FILE* f = std::tmpfile();
    EXPECT_TRUE(f);
    // Without a temporary file the check above has already failed the test; the result from memory
    // still lets the caller go on.
    if (!f)
        return read;
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
    // The file was just written, so its position is at the end; reading must start from the first
    // byte again.
    std::rewind(f);
    Movie from_file;
    std::string file_error;
    EXPECT_EQ(read_movie_file(f, from_file, file_error), read) << file_error;
    std::fclose(f);
    // A movie is compared only after a successful read. After a refusal only the messages must
    // match, and nothing is asked of what the movie then holds.
    if (read) {
        EXPECT_TRUE(same(movie, from_file));
    } else {
        EXPECT_EQ(file_error, error);
    }
    return read;
}

const std::string HEAD = "pimbly-movie 1\ncartridge 1\nrules lives=off health=off warp=off flicker=original "
                         "width=432\nstart power-on\n";
const std::string NO_FRAMES_END = "end 0 0000000000000000\n";

TEST(MovieFile, WritesReadableLinesInTheScriptForm)
{
    const std::string text = movie_text(sample_movie());
    // Equal neighbouring frames share one line, but an event ends the run: frames 3 to 5 all hold
    // 0x81, and the reset at 4 makes them "1 AR", "reset", "2 AR". The 0xFF frame fixes the letter
    // order from the lowest bit, A, to the highest, R. A warp of -1 is written as off.
    EXPECT_EQ(text, "pimbly-movie 1\n"
                    "cartridge 1a2b3c4d\n"
                    "rules lives=off health=off warp=5 flicker=original width=256\n"
                    "start power-on\n"
                    "quibs\n"
                    "2\n"
                    "1 S\n"
                    "rules lives=on health=off warp=off flicker=removed width=560\n"
                    "1 AR\n"
                    "reset\n"
                    "2 AR\n"
                    "1 ABsSUDLR\n"
                    "1\n"
                    "quibs\n"
                    "end 8 0123456789abcdef\n");
}

TEST(MovieFile, ReadsBackWhatItWrites)
{
    Movie with_state = sample_movie();
    with_state.state.resize(MOVIE_STATE_SIZE);
    // The product alone repeats every 256 bytes. Adding i >> 9 raises the pattern by one for each
    // further 512 bytes, so neighbouring 512-byte blocks differ and swapping them would show.
    for (size_t i = 0; i < with_state.state.size(); ++i)
        with_state.state[i] = uint8_t(i * 7 + (i >> 9));
    for (const Movie& m : {sample_movie(), with_state}) {
        const std::string text = movie_text(m);
        Movie back;
        std::string error;
        ASSERT_TRUE(read_both(text, back, error)) << error;
        EXPECT_TRUE(same(m, back));
    }
}

TEST(MovieFile, SkipsBlankAndCommentLinesAndReadsCarriageReturns)
{
    // The rules stand in another order than the writer's and the buttons are given as RA instead
    // of AR; neither order matters to the reader. The line of two spaces counts as blank, not as
    // an input, so the frames are 3 + 2 = 5, as the end line says.
    const std::string text = "pimbly-movie 1\r\n# made by hand\r\ncartridge 0\r\n"
                             "rules width=432 lives=on health=on warp=92 flicker=original\r\n\r\nstart power-on\r\n"
                             "3 RA\r\n  \r\n2\r\nend 5 00000000000000ff\r\n";
    Movie m;
    std::string error;
    ASSERT_TRUE(read_both(text, m, error)) << error;
    EXPECT_EQ(m.buttons, (std::vector<uint8_t>{0x81, 0x81, 0x81, 0, 0}));
    EXPECT_EQ(m.rules, (GameRules{true, true, 92, false, 432}));
    EXPECT_EQ(m.checksum, 0xFFu);
}

// Every refusal names the line at fault.
TEST(MovieFile, RefusesBadMoviesNamingTheLine)
{
    const std::string& head = HEAD;
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"", "line 1: this is not a Pimbly movie"},
        {"60\n1 S\n", "line 1: this is not a Pimbly movie"},
        {"pimbly-movie 2\n", "line 1: movie version 2; this player reads version 1"},
        {"pimbly-movie 1\ncartridge xyz\n", "line 2: expected \"cartridge\""},
        {"pimbly-movie 1\ncartridge 123456789\n", "line 2: expected \"cartridge\""},
        {"pimbly-movie 1\ncartridge 1\nstart power-on\n", "line 3: expected the rules line"},
        {"pimbly-movie 1\ncartridge 1\nrules lives=off\n", "line 3: a rules line has"},
        {"pimbly-movie 1\ncartridge 1\nrules lives=off lives=on warp=off flicker=original width=432\n",
         "line 3: unknown or repeated rule \"lives\""},
        {"pimbly-movie 1\ncartridge 1\nrules lives=off health=off warp=256 flicker=original width=432\n",
         "line 3: bad value for the rule \"warp\""},
        {"pimbly-movie 1\ncartridge 1\nrules lives=off health=off warp=off flicker=original width=400\n",
         "line 3: bad value for the rule \"width\""},
        {"pimbly-movie 1\ncartridge 1\nrules lives=yes health=off warp=off flicker=original width=432\n",
         "line 3: bad value for the rule \"lives\""},
        {head.substr(0, head.size() - 15) + "start somewhere\n", "line 4: expected \"start power-on\""},
        {head + "60\n1 W\nend 61 0000000000000000\n", "line 6: unknown button 'W'"},
        {head + "60 A B\n", "line 5: the buttons are one word"},
        {head + "-5 A\n", "line 5: expected \"<frames> [buttons]\""},
        {head + "99999999999999999999999 A\n", "line 5: expected \"<frames> [buttons]\""},
        {head + "2000000000 A\n", "line 5: expected \"<frames> [buttons]\""},
        {head + std::string(5, '\n') + "1000000\n1000000\n1000000\n", "line 12: the movie is longer than"},
        {head + "jump\n", "line 5: expected \"<frames> [buttons]\""},
        {head + "60\n", "line 6: the movie stops before its end line"},
        {head + "60\nend 59 0000000000000000\n", "line 6: the end line says 59 frames, the inputs hold 60"},
        {head + "60\nend 60 00000000\n", "line 6: expected \"end <frames> <checksum>\""},
        {head + "60\nend 60 0000000000000000\n1 A\n", "line 7: nothing may follow the end line"},
        {head.substr(0, head.size() - 15) + "start state\nstate 00ff\n60\n", "line 6: the start state is 2 bytes"},
        {head.substr(0, head.size() - 15) + "start state\nstate 0g\n", "line 5: \"0g\" is no hex byte"},
        {head.substr(0, head.size() - 15) + "start state\nstate 0\n", "line 5: a state line holds pairs"},
    };
    for (const Case& k : cases) {
        Movie m;
        std::string error;
        EXPECT_FALSE(read_both(k.text, m, error)) << k.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the cases may leave out the rest of a message.
        EXPECT_EQ(error.rfind(k.error, 0), 0u) << error << "\nfor\n" << k.text;
    }
}

TEST(MovieFile, RefusesAStateLongerThanTheMachine)
{
    std::string text = "pimbly-movie 1\ncartridge 1\nrules lives=off health=off warp=off flicker=original "
                       "width=432\nstart state\n";
    const std::string line = "state " + std::string(128, 'a') + "\n";
    // Each line holds 128 hex digits, or 64 bytes. The loop includes the full size, which adds one
    // line more than the state has room for. With a size of 128 it would write three lines, 5 to
    // 7, and the refusal falls on 5 + 128 / 64 = 7.
    for (size_t bytes = 0; bytes <= MOVIE_STATE_SIZE; bytes += 64)
        text += line;
    Movie m;
    std::string error;
    EXPECT_FALSE(read_both(text, m, error));
    EXPECT_EQ(error.rfind("line " + std::to_string(5 + MOVIE_STATE_SIZE / 64) + ": a state line", 0), 0u)
        << error;
}

// A line may hold the whole start state, but no more than MOVIE_MAX_LINE
// characters of anything: a longer one is refused at its number, wherever the
// file's reading breaks it.
TEST(MovieFile, RefusesALineLongerThanTheLimitAtThatLine)
{
    std::string whole_state = "pimbly-movie 1\ncartridge 1\nrules lives=off health=off warp=off flicker=original "
                              "width=432\nstart state\nstate ";
    for (size_t i = 0; i < MOVIE_STATE_SIZE; ++i)
        whole_state += "a5";
    whole_state += "\n" + NO_FRAMES_END;
    const std::string longest(MOVIE_MAX_LINE, '#');
    struct Case {
        std::string text;
        const char* error; // null when the movie is read
    };
    const Case cases[] = {
        {whole_state, nullptr},
        {HEAD + longest + "\n" + NO_FRAMES_END, nullptr},
        {HEAD + longest + "#\n" + NO_FRAMES_END, "line 5: the line is longer than 1048576 characters"},
        {"pimbly-movie 1\n" + std::string(3 * MOVIE_MAX_LINE, ' '), "line 2: the line is longer than"},
        {HEAD + NO_FRAMES_END + "\n\n" + longest + "1", "line 8: the line is longer than"},
    };
    for (const Case& k : cases) {
        Movie m;
        std::string error;
        EXPECT_EQ(read_both(k.text, m, error), k.error == nullptr) << error;
        if (k.error) {
            EXPECT_EQ(error.rfind(k.error, 0), 0u) << error;
        }
    }
}

// Rules, quibs and reset lines take memory of their own however few frames
// there are, so they have a limit too.
TEST(MovieFile, RefusesMoreRulesQuibsAndResetLinesThanTheLimit)
{
    // The text is left without an end line so that it can be finished twice, once at the limit and
    // once with a further line.
    std::string text = HEAD;
    for (uint32_t i = 0; i < MOVIE_MAX_EVENTS; ++i)
        text += i % 2 ? "quibs\n" : "reset\n";
    Movie m;
    std::string error;
    ASSERT_TRUE(read_both(text + NO_FRAMES_END, m, error)) << error;
    EXPECT_EQ(m.events.size(), MOVIE_MAX_EVENTS);
    EXPECT_TRUE(movie_is_full(m));

    EXPECT_FALSE(read_both(text + "rules lives=on health=off warp=off flicker=original width=432\n" + NO_FRAMES_END,
                           m, error));
    EXPECT_EQ(error, "line " + std::to_string(5 + MOVIE_MAX_EVENTS) +
                         ": the movie has more than 1000000 rules, quibs and reset lines");
}

} // namespace
