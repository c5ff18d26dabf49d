// The final picture alone: every filter with every TV effect at every picture
// width, from a wide frame with flat areas, edges and diagonals (so the
// scalers take both of their paths). The rows of a picture may be shared with
// a helper thread, whose CPU time Google Benchmark does not see: it is read
// from the helper's own CPU clock and reported beside the calling thread's,
// per picture, as helper_ms and cpu_ms (both threads together). At 16:9 and
// 21:9 each is also measured on the calling thread alone (one_thread), and
// beside them the time to fill a picture of each size with one colour, the
// most that writing the picture can cost less. The TV effects are laid for the
// size the picture is shown at: the default window (three times the frame),
// and with _1080p a 1920 x 1080 display.
#include "bench/both_threads_cpu.h"
#include "frontend/state/settings.h"
#include "present/final_picture.h"
#include "present/placement.h"
#include "present/row_split.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<uint32_t> test_frame(int width)
{
    std::vector<uint32_t> frame(static_cast<size_t>(width) * 240);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < width; x++) {
            uint32_t c = ((x / 8 + y / 8) & 3) * 0x304050u;
            if ((x + y) % 13 == 0) c = 0xFFFFFF;
            frame[static_cast<size_t>(y) * width + x] = c;
        }
    return frame;
}

void final_picture(benchmark::State& state, int aspect, int32_t filter, int32_t tv, bool helper, bool full_hd)
{
    allow_helper_thread(helper);
    const int w = picture_width_for(aspect);
    const SDL_Rect place = full_hd ? picture_placement(1920, 1080, w) : SDL_Rect{0, 0, 3 * w, 720};
    const ShownSize shown{place.w, place.h};
    std::vector<uint32_t> frame = test_frame(w);
    int width = 0, height = 0;
    build_final_picture(frame.data(), w, filter, tv, shown, &width, &height); // builds the CRT tables once
    const BothThreadsCpu before = both_threads_cpu_now();
    for (auto _ : state) {
        const uint32_t* p = build_final_picture(frame.data(), w, filter, tv, shown, &width, &height);
        benchmark::DoNotOptimize(p);
        benchmark::ClobberMemory();
    }
    report_both_threads_cpu(state, before);
    state.counters["pixels"] = static_cast<double>(width) * height;
    allow_helper_thread(true);
}

void picture_fill(benchmark::State& state)
{
    static std::vector<uint32_t> picture(6 * 560 * 6 * 240);
    const auto pixels = static_cast<std::ptrdiff_t>(state.range(0));
    uint32_t colour = 0;
    for (auto _ : state) {
        std::fill(picture.begin(), picture.begin() + pixels, colour++);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(pixels);
}

const char* const ASPECT_NAMES[ASPECT_COUNT] = {"4_3", "16_9", "16_10", "21_9"};
const char* const FILTER_NAMES[FILTER_COUNT] = {"none", "scale2x", "scale3x", "scale4x", "scale6x"};
const char* const TV_NAMES[TV_EFFECT_COUNT] = {"", "_scanlines", "_crt"};

// final_picture[_one_thread]/<filter><effect>/<aspect>,
// final_picture_1080p/<filter><effect>/<aspect> for the TV effects, and
// picture_fill/<pixels>, each the median of five runs.
const bool registered = [] {
    const auto median_of_five = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    };
    for (int32_t aspect = 0; aspect < ASPECT_COUNT; aspect++)
        for (bool helper : {true, false}) {
            if (!helper && aspect != ASPECT_16_9 && aspect != ASPECT_21_9)
                continue;
            for (int32_t filter = 0; filter < FILTER_COUNT; filter++)
                for (int32_t tv = 0; tv < TV_EFFECT_COUNT; tv++) {
                    const std::string name = std::string(helper ? "final_picture/" : "final_picture_one_thread/") +
                                             FILTER_NAMES[filter] + TV_NAMES[tv] + "/" + ASPECT_NAMES[aspect];
                    median_of_five(benchmark::RegisterBenchmark(name.c_str(), final_picture, aspect, filter, tv,
                                                                helper, false));
                }
        }
    for (int aspect : {ASPECT_16_9, ASPECT_21_9})
        for (int32_t filter = 0; filter < FILTER_COUNT; filter++)
            for (int32_t tv : {TV_SCANLINES, TV_CRT}) {
                const std::string name = std::string("final_picture_1080p/") + FILTER_NAMES[filter] + TV_NAMES[tv] +
                                         "/" + ASPECT_NAMES[aspect];
                median_of_five(
                    benchmark::RegisterBenchmark(name.c_str(), final_picture, aspect, filter, tv, true, true));
            }
    for (int aspect : {ASPECT_16_9, ASPECT_21_9}) {
        const long w = picture_width_for(aspect);
        for (long pixels : {4 * w * 240, 9 * w * 240, 16 * w * 240, 36 * w * 240})
            median_of_five(benchmark::RegisterBenchmark("picture_fill", picture_fill)->Arg(pixels));
    }
    return true;
}();

} // namespace
