#include "frontend/shell/main_loop.h"

#include <cstdio>

#include "audio/apu.h"
#include "core/console.h"
#include "core/process_state.h"
#include "frontend/input/input.h"
#include "frontend/shell/audio_device.h"
#include "frontend/shell/frame_pacing.h"
#include "frontend/shell/game_pause.h"
#include "frontend/shell/startup.h"
#include "frontend/shell/window.h"
#include "frontend/state/clip_recording.h"
#include "frontend/state/counted_frames.h"
#include "frontend/state/ghost.h"
#include "frontend/state/level_attempt.h"
#include "frontend/state/movie.h"
#include "frontend/state/run_ahead.h"
#include "frontend/state/save_state.h"
#include "frontend/state/screenshot.h"
#include "frontend/state/settings.h"
#include "frontend/ui/clip_dot.h"
#include "frontend/ui/controller_setup.h"
#include "frontend/ui/hold_marker.h"
#include "frontend/ui/input_display.h"
#include "frontend/ui/level_timer_display.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/state_marks.h"
#include "frontend/ui/toast.h"
#include "frontend/ui/touch_overlay.h"
#include "game/env_switches.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "game/rom_patches.h"
#include "present/scanlines.h"
#include "render/wide_frame.h"
#include "scene/compose.h"

namespace {

struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0, sharp = -1;
};

// What the picture shown behind the open menu depends on besides the events
// that change the menu: the toast coming and going and the set-up page's
// blink. Never equal to anything while the menu is closed.
struct StillPicture {
    bool menu_open = false;
    bool toast = false;
    bool blink = false;
    bool operator==(const StillPicture& o) const
    {
        return menu_open && o.menu_open && toast == o.toast && blink == o.blink;
    }
};

// For PMB_PACEDBG: the frames run at normal speed, and those among them that
// were never shown because a slow pass made the next one run two or more.
struct PaceCount {
    long long frames = 0, unshown = 0;
};

void count_pace(PaceCount& count, LoopMode mode, int steps)
{
    if (mode != LoopMode::running)
        return;
    count.frames += steps;
    if (steps > 1)
        count.unshown += steps - 1;
}

// A toast or a blink is seen within this many milliseconds of its change.
constexpr uint32_t STILL_WAIT_MS = 10;

StillPicture still_picture(uint32_t now_ms)
{
    const bool open = menu_is_open();
    return {open, toast_shown(now_ms), open && menu_state.page == PAGE_SETUP && setup_blink(now_ms)};
}

void apply_effects(EffectFlags& effects)
{
    if (effects.aspect_changed) {
        settings.picture_width = picture_width_for(settings.aspect);
        apply_spawn_patch(rom_image.prg, rom_image.prg_size, settings.picture_width);
    }
    if ((effects.aspect_changed || effects.window_size_changed) && !settings.fullscreen)
        resize_window(chosen_window_size(settings));
    // Back in a window, the window takes the size of the picture as it is now,
    // whatever was chosen while fullscreen.
    if (effects.fullscreen_changed)
        set_fullscreen(settings.fullscreen, chosen_window_size(settings));
    effects.aspect_changed = effects.fullscreen_changed = effects.window_size_changed = false;
    SDL_ShowCursor(settings.fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

// Slowed frames are not heard either: a frame's sound played once per two
// or four periods would leave a gap after each, a click.
void run_frames(int frames, bool fast_forward)
{
    const bool unheard = fast_forward || settings.slow_motion != SPEED_FULL;
    for (int i = 0; i < frames; ++i) {
        run_counted_frame(fast_forward);
        if (clip_recording())
            keep_clip_frame(machine.audio.apu.sample_buffer, machine.audio.apu.sample_count);
        queue_frame_audio(machine.audio.apu.sample_buffer, machine.audio.apu.sample_count, unheard);
    }
}

// The fastest speed: frames one after another until `budget` ticks of the
// pass begun at `start` are spent.
void run_frames_for(uint64_t start, uint64_t budget)
{
    while (SDL_GetPerformanceCounter() - start < budget)
        run_frames(1, true);
}

void rewind(int steps)
{
    clear_queued_audio();
    rewind_counted(steps);
    if (rewind_count() <= 1)
        show_toast("Rewind: as far back as it goes", SDL_GetTicks());
}

// Scanlines in a window too small for them are said, not silently left out:
// once each time they stop fitting, after the toast that names the effect.
void tell_if_scanlines_do_not_fit(ShownSize shown)
{
    static bool told = false;
    const bool unfit = settings.scanlines == TV_SCANLINES && !scanlines_fit(shown.height);
    if (unfit && !told)
        show_toast("Window too small for scanlines", SDL_GetTicks());
    told = unfit;
}

// The picture of the game runs ahead as `view` says; the marks of the
// states that last go over it, then the menu and the toast. Screenshots and
// clips take the picture before the marks go on it: F12 acts only with the
// menu closed, and a clip gets pictures only of frames that ran. When no mark
// goes on, the picture they took is the one shown.
void present(Texture& t, LoopMode mode, const AheadView& view, bool input_display, bool screenshot)
{
    run_ahead(view.frames, view.buttons);
    render_wide_frame(picture_choices(settings));
    end_run_ahead();
    draw_ghost();
    if (mode == LoopMode::rewinding || mode == LoopMode::fast_forward)
        draw_hold_marker(mode == LoopMode::rewinding);
    if (input_display)
        draw_input_display(console->pad1_buttons);
    if (settings.timer)
        draw_level_timer(machine.knowledge.level_timer);
    // The TV effects are laid for the size the picture is shown at.
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    const SDL_Rect place = picture_in_window(out_w, out_h);
    const ShownSize shown{place.w, place.h};
    tell_if_scanlines_do_not_fit(shown);
    const uint32_t now = SDL_GetTicks();
    const bool movie_mark = movie_mode() == MovieMode::recording;
    const bool marked = movie_mark || mode == LoopMode::stepping || menu_is_open() || toast_shown(now);
    int width = 0, height = 0;
    const uint32_t* taken = nullptr;
    if (screenshot || clip_wants_picture()) {
        taken = build_shown_picture(shown, width, height, now);
        if (screenshot)
            save_screenshot(taken, width, height);
        offer_shown_picture(taken, width, height);
    }
    if (movie_mark)
        draw_recording_mark(recorded_frames());
    if (mode == LoopMode::stepping)
        draw_paused_label();
    if (menu_is_open())
        draw_menu();
    draw_toast(now, menu_toast_top());
    // A screenshot's toast is new since `marked` was known.
    const uint32_t* picture =
        taken && !marked && !screenshot ? taken : build_shown_picture(shown, width, height, now);

    if (!t.texture || width != t.width || height != t.height || settings.sharp != t.sharp) {
        if (t.texture)
            SDL_DestroyTexture(t.texture);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, settings.sharp ? "0" : "1");
        t.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        t.width = width;
        t.height = height;
        t.sharp = settings.sharp;
    }
    SDL_UpdateTexture(t.texture, nullptr, picture, width * 4);

    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, t.texture, nullptr, &place);
    if (clip_recording())
        draw_clip_dot(renderer, out_h);
    draw_touch_overlay(renderer, touch_layout(out_w, out_h, place, settings.picture_width));
    SDL_RenderPresent(renderer);
}

} // namespace

void main_loop()
{
    keep_personal_bests(true);
    const uint64_t period = frame_period(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    uint64_t lag = 0;
    EffectFlags effects;
    Texture texture;
    GamePause pause;
    bool input_display = false;

    StillPicture shown;
    AheadView ahead;
    PaceCount pace;

    for (bool running = true; running;) {
        SDL_Event event;
        bool events = false;
        while (SDL_PollEvent(&event)) {
            handle_event(event, effects);
            events = true;
        }
        if (menu_is_open())
            menu_stick_navigation(effects);
        // The window closing and the menu's Quit both end the loop after this
        // pass's picture is shown.
        running = !effects.quit_requested;
        apply_effects(effects);
        tend_clip_recording();
        take_pause_requests(pause, effects, settings.focus_pause != 0);
        input_display ^= effects.input_display_toggled;
        const int advances = effects.frame_advances;
        const bool screenshot = effects.screenshot_requested;
        effects.pause_toggled = effects.input_display_toggled = effects.screenshot_requested = false;
        effects.frame_advances = 0;
        effects.focus = FocusChange::none;

        uint64_t now = SDL_GetPerformanceCounter();
        uint64_t elapsed = now - last;
        last = now;

        LoopMode mode = LoopMode::paused;
        if (menu_is_open()) {
            console->pad1_buttons = 0;
            clear_queued_audio();
        } else {
            HeldInput held = merge_held_input(*console);
            // A movie playing is the game's only input: it cannot be rewound.
            mode = held.rewind && movie_mode() != MovieMode::playing ? LoopMode::rewinding
                   : game_paused(pause)                             ? LoopMode::stepping
                   : held.fast_forward                              ? LoopMode::fast_forward
                                                                    : LoopMode::running;
        }
        // Slow motion stretches the period of normal play only: fast forward and
        // rewind keep their own speeds.
        const uint64_t game_period = mode == LoopMode::running ? period * periods_per_frame(settings.slow_motion) : period;
        PaceStep step =
            pace_frames(lag, elapsed, game_period, mode, advances, fast_forward_frames(settings.fast_forward));
        lag = step.lag;
        count_pace(pace, mode, step.steps);
        if (mode == LoopMode::rewinding)
            rewind(step.steps);
        else
            run_frames(step.steps, mode == LoopMode::fast_forward);
        if (mode == LoopMode::fast_forward && settings.fast_forward == FAST_MAX)
            run_frames_for(now, fastest_budget(elapsed, period));

        // Behind the menu the game is frozen: until something changes, the
        // picture on screen is still the right one, and the loop waits for an
        // event instead of making it again.
        const StillPicture still = still_picture(SDL_GetTicks());
        if (mode == LoopMode::paused && !events && still == shown) {
            SDL_WaitEventTimeout(nullptr, STILL_WAIT_MS);
            continue;
        }
        ahead = ahead_view(mode, step.steps, settings.runahead, console->pad1_buttons, ahead);
        present(texture, mode, ahead, input_display, screenshot);
        shown = still;
    }
    end_clip_recording();
    if (env_switches.pace_debug)
        fprintf(stderr, "pace: %lld frames run, %lld never shown\n", pace.frames, pace.unshown);
    if (texture.texture)
        SDL_DestroyTexture(texture.texture);
}
