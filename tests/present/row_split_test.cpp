/*
 * Splits pictures of several heights into runs of rows, with the helper thread allowed and then
 * forbidden, and checks that each row is worked on exactly once. The callback counts into a Tally
 * reached through the Job pointer, atomically because two threads may count at once.
 */
#include "present/row_split.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Counts how often each row is worked on and by whom.
struct Tally {
    std::vector<std::atomic<int>> times;
    std::atomic<int> bad_runs{0};
    std::atomic<int> by_helper{0};
    explicit Tally(int rows) : times(rows) {}
};

struct Job {
    Tally* tally;
};

void tally_rows(const void* job, int first, int last, int worker)
{
    Tally& t = *static_cast<const Job*>(job)->tally;
    // A run is half-open, from first up to but not including last, and must not be empty.
    if (first < 0 || last > static_cast<int>(t.times.size()) || first >= last || worker < 0 ||
        worker >= ROW_WORKERS)
        t.bad_runs++;
    for (int y = first; y < last; y++)
        t.times[y]++;
    if (worker == 1)
        t.by_helper += last - first;
}

TEST(RowSplit, EveryRowOnceWhoeverTakesIt)
{
    for (bool helper : {true, false}) {
        allow_helper_thread(helper);
        for (int rows : {1, 2, 3, 17, 240, 961}) {
            // Many pictures in a row, so the helper joins early, late or not at all.
            for (int picture = 0; picture < 50; picture++) {
                Tally t(rows);
                const Job job{&t};
                split_rows(tally_rows, &job, rows);
                ASSERT_EQ(t.bad_runs, 0) << rows << " rows";
                for (int y = 0; y < rows; y++)
                    ASSERT_EQ(t.times[y], 1) << "row " << y << " of " << rows;
                // With the helper allowed its share is not checked, since it may join too late to
                // get a row.
                if (!helper) {
                    ASSERT_EQ(t.by_helper, 0);
                }
            }
        }
    }
    allow_helper_thread(true);
}

} // namespace
