// The one flood fill the picture steps share: four-way over a grid of cells,
// with the marks and the buffer of waiting cells provided by the caller, so a
// fill allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>

struct FillCell {
    int16_t x, y;
};

// Which waiting cell is taken next. A caller whose result depends on the
// order (a fill cut short by its capacity, a tie broken by first sight)
// chooses the one its picture was made with.
enum class FillOrder : bool { oldest_first, newest_first };

struct FloodFill {
    uint8_t* marks; // one per cell, row after row `stride` apart; 0 = not reached
    int stride;
    int width, height;
    FillCell* cells; // the waiting cells; oldest first, the taken ones stay in it
    int capacity;
    uint8_t mark = 1;
    int count = 0;           // cells put in `cells`
    bool overflowed = false; // a reached cell found `cells` full
};

// A grid of marks as the flat array a fill reads: the whole grid, not its
// first row, so that the optimiser sees every row within reach.
template <size_t Rows, size_t Columns>
uint8_t* grid_marks(uint8_t (&grid)[Rows][Columns])
{
    return reinterpret_cast<uint8_t*>(&grid);
}

inline uint8_t& fill_mark(const FloodFill& f, int x, int y) { return f.marks[y * f.stride + x]; }

// Marks (x, y) reached and puts it in line; with the buffer full it is only marked.
inline void fill_reach(FloodFill& f, int x, int y)
{
    fill_mark(f, x, y) = f.mark;
    if (f.count >= f.capacity) {
        f.overflowed = true;
        return;
    }
    f.cells[f.count++] = {int16_t(x), int16_t(y)};
}

// Spreads from the cells in line to every unmarked neighbour inside the grid
// that `accept(x, y)` takes, calling `take(x, y)` on each cell as it is taken
// (right, left, down and up are tried in that order). Oldest first, the
// buffer ends holding every queued cell in the order reached; newest first,
// it ends empty.
template <FillOrder Order, typename Accept, typename Take>
void flood_fill(FloodFill& f, Accept accept, Take take)
{
    const auto reach = [&](int x, int y) {
        if (!fill_mark(f, x, y) && accept(x, y))
            fill_reach(f, x, y);
    };
    for (int head = 0; Order == FillOrder::oldest_first ? head < f.count : f.count > 0;) {
        const FillCell at = Order == FillOrder::oldest_first ? f.cells[head++] : f.cells[--f.count];
        take(at.x, at.y);
        // A taken cell lies inside the grid: each step can leave it on one side only.
        if (at.x + 1 < f.width)
            reach(at.x + 1, at.y);
        if (at.x > 0)
            reach(at.x - 1, at.y);
        if (at.y + 1 < f.height)
            reach(at.x, at.y + 1);
        if (at.y > 0)
            reach(at.x, at.y - 1);
    }
}
