// The drawings laid over the picture each displayed frame: the controller
// set-up page's two pads, and the touch controls at 1920 x 1080.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/input/input.h"
#include "frontend/input/touch_layout.h"
#include "frontend/state/settings.h"
#include "frontend/ui/controller_setup.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/touch_overlay.h"
#include "present/placement.h"
#include "render/wide_frame.h"

namespace {

// The pads over an upscaled picture of the 16:9 frame, as a 1920 x 1080
// window shows them, with the ticks of a 60 Hz display so the blink changes
// as it does on screen. Below four times the frame's width (Scale2x here)
// the picture is first enlarged to 4W x 960; from four times up (the CRT or
// Scale4x picture, and Scale6x's) the pads are drawn on the picture itself,
// which the final picture builder makes anew each frame, so each pass starts
// from a copy.
// With the second argument 1 the cursor moves every frame, so the pads are
// drawn afresh each time; with 2 the list's bar in the picture beneath moves
// with it too, as on the frame after a key press.
void BM_SetupPictures(benchmark::State& state)
{
    const int w = picture_width_for(ASPECT_16_9);
    const int factor = int(state.range(0));
    const int moving = int(state.range(1));
    wide_frame.width = w;
    settings = Settings{};
    menu_state.setup_cursor = 0;
    const std::vector<uint32_t> fresh(size_t(factor * w) * size_t(factor * 240), 0x101010);
    std::vector<uint32_t> picture = fresh;
    auto paint_bar = [&](int item, uint32_t colour) {
        const int y = setup_layout(w).list_top + 11 * item;
        const size_t row = size_t(factor) * size_t(w);
        std::fill(picture.begin() + row * size_t(factor * (y - 2)), picture.begin() + row * size_t(factor * (y + 9)),
                  colour);
    };
    uint32_t ticks = 0;
    for (auto _ : state) {
        if (factor > 3 || moving == 2) {
            state.PauseTiming();
            if (factor > 3)
                picture = fresh;
            else
                paint_bar(menu_state.setup_cursor, 0x101010);
            state.ResumeTiming();
        }
        if (moving)
            menu_state.setup_cursor = (menu_state.setup_cursor + 1) % SETUP_ITEMS;
        if (moving == 2) {
            state.PauseTiming();
            paint_bar(menu_state.setup_cursor, 0x2040A0);
            state.ResumeTiming();
        }
        int width = factor * w, height = factor * 240;
        benchmark::DoNotOptimize(draw_setup_pictures(picture.data(), width, height, ticks += 16));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetupPictures)
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({6, 0})
    ->Args({2, 1})
    ->Args({2, 2})
    ->Unit(benchmark::kMicrosecond);

// The first frame of the page at a picture size not shown before: entering
// the page, or after the aspect or filter changed. The pads are worked out
// for the new canvas before they are drawn; the aspect alternates so every
// pass is such a frame.
void BM_SetupPicturesNewSize(benchmark::State& state)
{
    settings = Settings{};
    menu_state.setup_cursor = 0;
    const int widths[2] = {picture_width_for(ASPECT_16_9), picture_width_for(ASPECT_21_9)};
    std::vector<uint32_t> picture(size_t(2 * widths[1]) * 480, 0x101010);
    uint32_t ticks = 0;
    int k = 0;
    for (auto _ : state) {
        wide_frame.width = widths[k ^= 1];
        int width = 2 * wide_frame.width, height = 480;
        benchmark::DoNotOptimize(draw_setup_pictures(picture.data(), width, height, ticks += 16));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetupPicturesNewSize)->Unit(benchmark::kMillisecond);

// The overlay through SDL's software renderer, every control pressed so the
// tinted path and the d-pad's lit disc are drawn too. A window's accelerated
// renderer does the same copies on the graphics card.
void BM_TouchOverlay(benchmark::State& state)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    create_touch_textures(renderer);
    input.touch_visible = true;
    input.touch_buttons = uint16_t(state.range(0));
    const TouchLayout layout = touch_layout(1920, 1080, picture_placement(1920, 1080, 432), 432);
    for (auto _ : state) {
        draw_touch_overlay(renderer, layout);
        SDL_RenderFlush(renderer);
    }
    destroy_touch_textures();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_TouchOverlay)->Arg(0)->Arg(0x7FF)->Unit(benchmark::kMicrosecond);

// The overlay through the renderer a window opens, as the program opens it
// (accelerated, with vertical sync), when there is a display to open it on.
// Each pass ends with glFinish, so the copies are not only handed over but
// drawn, as a presented frame needs: the real time is the whole cost, the
// processor time what the program's thread pays. Under Xvfb there is no
// graphics card, and Mesa draws on the processor in threads of its own.
void BM_TouchOverlayWindow(benchmark::State& state)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1920, 1080, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    using Finish = void (*)();
    const auto finish = renderer ? Finish(SDL_GL_GetProcAddress("glFinish")) : nullptr;
    if (!finish) {
        state.SkipWithError(renderer ? "not an OpenGL renderer" : SDL_GetError());
    } else {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + " " + info.name + " " + std::to_string(w) + "x" +
                       std::to_string(h));
        create_touch_textures(renderer);
        input.touch_visible = true;
        input.touch_buttons = uint16_t(state.range(0));
        const TouchLayout layout = touch_layout(w, h, picture_placement(w, h, 432), 432);
        for (auto _ : state) {
            draw_touch_overlay(renderer, layout);
            SDL_RenderFlush(renderer);
            finish();
        }
        destroy_touch_textures();
    }
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_TouchOverlayWindow)->Arg(0)->Arg(0x7FF)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
