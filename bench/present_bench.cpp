#include "frontend/state/settings.h"
#include "present/final_picture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// A picture with flat areas, edges and diagonals, so the scalers take both
// of their paths.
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

void final_picture(benchmark::State& state, int aspect, int filter, int tv)
{
    const int w = picture_width_for(aspect);
    std::vector<uint32_t> frame = test_frame(w);
    int width = 0, height = 0;
    build_final_picture(frame.data(), w, filter, tv, &width, &height);   // builds the CRT tables once
    for (auto _ : state) {
        const uint32_t* p = build_final_picture(frame.data(), w, filter, tv, &width, &height);
        benchmark::DoNotOptimize(p);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(width) * height;
}

} // namespace

BENCHMARK_CAPTURE(final_picture, none_16_9, ASPECT_16_9, FILTER_NONE, TV_OFF)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(final_picture, scale2x_16_9, ASPECT_16_9, FILTER_SCALE2X, TV_OFF)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(final_picture, scale3x_16_9, ASPECT_16_9, FILTER_SCALE3X, TV_OFF)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(final_picture, scale4x_16_9, ASPECT_16_9, FILTER_SCALE4X, TV_OFF)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(final_picture, scale6x_16_9, ASPECT_16_9, FILTER_SCALE6X, TV_OFF)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(final_picture, scale3x_scanlines_16_9, ASPECT_16_9, FILTER_SCALE3X, TV_SCANLINES)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(final_picture, crt_16_9, ASPECT_16_9, FILTER_NONE, TV_CRT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(final_picture, scale2x_crt_16_9, ASPECT_16_9, FILTER_SCALE2X, TV_CRT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(final_picture, scale6x_21_9, ASPECT_21_9, FILTER_SCALE6X, TV_OFF)->Unit(benchmark::kMillisecond);
