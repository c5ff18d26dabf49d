#include "frontend/shell/window.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frontend/state/settings.h"
#include "present/program_icon.h"

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;

namespace {

// Start-up cannot go on without a window to show the game in.
bool fail_window(const char* what)
{
    char text[512];
    snprintf(text, sizeof text, "Couldn't create the %s: %s", what, SDL_GetError());
    fprintf(stderr, "%s\n", text);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Pimbly", text, nullptr);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
    SDL_Quit();
    return false;
}

// Large enough for a title bar, a task switcher and a dock; drawn in a few
// milliseconds at start-up.
constexpr int WINDOW_ICON_SIZE = 64;

void set_window_icon()
{
    std::vector<uint8_t> rgba = draw_program_icon(WINDOW_ICON_SIZE);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), WINDOW_ICON_SIZE, WINDOW_ICON_SIZE, 32,
                                                           WINDOW_ICON_SIZE * 4, SDL_PIXELFORMAT_RGBA32);
    // Without it the window simply has no icon of its own.
    if (!icon)
        return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

} // namespace

void set_window_class()
{
    // X11 reads the one, Wayland the other, when the video starts.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", PMB_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", PMB_APP_ID, 0);
}

SDL_Point position_on_screen(const SDL_Rect& window, const SDL_Rect& screen)
{
    const bool fits = window.x >= screen.x && window.y >= screen.y && window.x + window.w <= screen.x + screen.w &&
                      window.y + window.h <= screen.y + screen.h;
    if (fits)
        return {window.x, window.y};
    return {screen.x + (screen.w - window.w) / 2, screen.y + (screen.h - window.h) / 2};
}

void resize_window(const WindowSize& size)
{
    // A window that was made is not larger than an int.
    const int width = int(size.width), height = int(size.height);
    SDL_SetWindowSize(window, width, height);
    SDL_Rect placed{0, 0, width, height};
    SDL_Rect screen{};
    SDL_GetWindowPosition(window, &placed.x, &placed.y);
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0)
        return;
    SDL_Point at = position_on_screen(placed, screen);
    if (at.x != placed.x || at.y != placed.y)
        SDL_SetWindowPosition(window, at.x, at.y);
}

void set_fullscreen(bool on, const WindowSize& windowed)
{
    static SDL_Point windowed_at;
    if (on) {
        SDL_GetWindowPosition(window, &windowed_at.x, &windowed_at.y);
        // Without a window manager nothing but the program itself moves the
        // window: it first covers the display as a window, so that it fills
        // the display whether or not a window manager then acts on the
        // fullscreen request.
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) == 0) {
            SDL_SetWindowPosition(window, display.x, display.y);
            SDL_SetWindowSize(window, display.w, display.h);
        }
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowPosition(window, windowed_at.x, windowed_at.y);
    resize_window(windowed);
}

bool open_window(const WindowSize& size)
{
    // Sizes too large for an int are beyond any display, and SDL is not asked for them.
    const int64_t width = size.width, height = size.height;
    if (width > INT32_MAX || height > INT32_MAX) {
        SDL_SetError("%lld x %lld pixels is too large", (long long)width, (long long)height);
        return fail_window("window");
    }
    // Hidden until the renderer exists: making an OpenGL renderer may replace
    // the window with a new one, and a shown window would flash up and vanish.
    uint32_t flags =
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | (settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window = SDL_CreateWindow("Pimbly", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(width), int(height), flags);
    if (!window)
        return fail_window("window");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer)
        return fail_window("renderer");
    // On the window the renderer left, which may be a new one.
    set_window_icon();
    SDL_ShowWindow(window);
    return true;
}
