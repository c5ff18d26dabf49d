// The shared flood fill on small grids: what it reaches, the order it takes
// cells in, and what a full buffer leaves marked but unqueued.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/flood_fill.h"

namespace {

constexpr int STRIDE = 8; // wider than any grid below: rows are `STRIDE` apart

// Fills the '#' cells of `rows` from (sx, sy); returns the grid with the
// marked cells as '*', and the cells in the order taken.
struct Result {
    std::vector<std::string> marked;
    std::vector<std::pair<int, int>> taken;
    bool overflowed;
    int count;
};

Result fill(const std::vector<std::string>& rows, int sx, int sy, int capacity, FillOrder order)
{
    uint8_t marks[8 * STRIDE] = {};
    FillCell cells[64];
    FloodFill f{marks, STRIDE, int(rows[0].size()), int(rows.size()), cells, capacity};
    const auto accept = [&](int x, int y) { return rows[size_t(y)][size_t(x)] == '#'; };
    Result r{rows, {}, false, 0};
    const auto take = [&](int x, int y) { r.taken.emplace_back(x, y); };
    fill_reach(f, sx, sy);
    if (order == FillOrder::oldest_first)
        flood_fill<FillOrder::oldest_first>(f, accept, take);
    else
        flood_fill<FillOrder::newest_first>(f, accept, take);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[0].size(); ++x)
            if (marks[y * STRIDE + x])
                r.marked[y][x] = '*';
    // Nothing beyond the grid's width is touched, though the stride leaves room.
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = rows[0].size(); x < STRIDE; ++x)
            EXPECT_EQ(marks[y * STRIDE + x], 0) << x << "," << y;
    r.overflowed = f.overflowed;
    r.count = f.count;
    return r;
}

TEST(FloodFill, ReachesTheFourWayConnectedCellsOnly)
{
    const std::vector<std::string> grid = {
        "##..#",
        ".#.##",
        ".###.",
        "#...#",
    };
    const std::vector<std::string> expected = {
        "**..*",
        ".*.**",
        ".***.",
        "#...#", // diagonal neighbours are not reached
    };
    for (FillOrder order : {FillOrder::oldest_first, FillOrder::newest_first}) {
        const Result r = fill(grid, 0, 0, 64, order);
        EXPECT_EQ(r.marked, expected);
        EXPECT_EQ(r.taken.size(), 9u);
        EXPECT_FALSE(r.overflowed);
    }
}

TEST(FloodFill, OrderDecidesWhichCellIsTakenNext)
{
    // From the middle of a plus: right, left, down and up are reached in
    // that order; oldest first takes them so, newest first from up back.
    const std::vector<std::string> plus = {".#.", "###", ".#."};
    const std::vector<std::pair<int, int>> breadth = {{1, 1}, {2, 1}, {0, 1}, {1, 2}, {1, 0}};
    const std::vector<std::pair<int, int>> depth = {{1, 1}, {1, 0}, {1, 2}, {0, 1}, {2, 1}};
    EXPECT_EQ(fill(plus, 1, 1, 64, FillOrder::oldest_first).taken, breadth);
    const Result d = fill(plus, 1, 1, 64, FillOrder::newest_first);
    EXPECT_EQ(d.taken, depth);
    EXPECT_EQ(d.count, 0) << "newest first empties its buffer";
}

TEST(FloodFill, AFullBufferMarksWithoutQueueing)
{
    // A row of six from its left end with room for three: the fourth cell is
    // marked by the third but never taken, so the fill stops there.
    const Result r = fill({"######"}, 0, 0, 3, FillOrder::oldest_first);
    EXPECT_EQ(r.marked, std::vector<std::string>{"****##"});
    EXPECT_EQ(r.taken.size(), 3u);
    EXPECT_EQ(r.count, 3);
    EXPECT_TRUE(r.overflowed);
}

} // namespace
