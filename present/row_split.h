// The rows of one picture shared between the calling thread and a helper
// thread, on machines with two cores or more.
#pragma once

#include <cstdint>

// Works on rows first..last-1 of a picture; job is the caller's own record.
// worker is 0 on the calling thread and 1 on the helper, so that each can
// keep scratch rows of its own.
using RowBand = void (*)(const void* job, int first, int last, int worker);

constexpr int ROW_WORKERS = 2;

// Runs band over rows 0..rows-1 and returns when all are done. The rows go
// in runs, each to whichever thread comes for it first: the caller starts at
// once, the helper joins when it wakes, and a helper woken late finds less
// left to do. With one core the caller does it all in one run. One picture at
// a time, from one thread; band must not call split_rows itself.
void split_rows(RowBand band, const void* job, int rows);

// For tests and benchmarks: whether the helper thread may take part (it may
// unless told otherwise). Between pictures only.
void allow_helper_thread(bool allowed);

// CPU time the helper thread has used so far, in nanoseconds; 0 when there is
// no helper. The benchmarks add it to the calling thread's.
int64_t helper_cpu_nanoseconds();
