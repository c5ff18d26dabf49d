// CPU time of the calling thread plus the final picture's helper thread,
// whose time Google Benchmark does not see: read from each thread's own CPU
// clock and reported per iteration as helper_ms and cpu_ms (both together).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>

#include "present/row_split.h"

struct BothThreadsCpu {
    int64_t own, helper;
};

inline BothThreadsCpu both_threads_cpu_now()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return {int64_t{t.tv_sec} * 1000000000 + t.tv_nsec, helper_cpu_nanoseconds()};
}

inline void report_both_threads_cpu(benchmark::State& state, const BothThreadsCpu& before)
{
    const BothThreadsCpu after = both_threads_cpu_now();
    const double own_ms = double(after.own - before.own) / 1e6, helper_ms = double(after.helper - before.helper) / 1e6;
    state.counters["helper_ms"] = benchmark::Counter(helper_ms, benchmark::Counter::kAvgIterations);
    state.counters["cpu_ms"] = benchmark::Counter(own_ms + helper_ms, benchmark::Counter::kAvgIterations);
}
