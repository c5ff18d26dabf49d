#include "render/picture_hold.h"

#include <cstring>

#include "core/ppu.h"
#include "core/process_state.h"
#include "game/machine.h"
#include "game/memory_map.h"
#include "render/wide_frame.h"

namespace {

// What tells one scene from another in the game's memory.
struct SceneKey {
    uint8_t level, world_map, map_width, map_height;
    bool operator==(const SceneKey&) const = default;
};

// The console's background may change by this many pixels while its
// picture still holds the scene: counters ticking in a status bar. A scene
// that moves on changes far more.
constexpr int SCENE_HOLD_CHANGED_PIXELS = 512;

struct Hold {
    bool kept = false;     // a composed picture is kept
    CompositionKind kind;  // of the kept picture
    bool holding = false;  // the last decision, repeated for a frame composed again
    bool in_frame = false; // the kept picture is what the wide frame holds; `pixels` is stale
    uint32_t counter = 0;  // frame counter at the last decision
    SceneKey scene{};      // the scene of the kept picture
    int32_t width = 0;
    uint8_t picture[FRAME_WIDTH * FRAME_HEIGHT];
    uint8_t entries[FRAME_WIDTH * FRAME_HEIGHT]; // the palette entries of `picture`
    uint32_t pixels[WIDE_MAX_WIDTH * WIDE_HEIGHT];
};

Hold hold;

SceneKey scene_now()
{
    const uint8_t* ram = console->ram;
    return {ram[RAM_LEVEL], ram[RAM_WORLD_MAP_FLAG], ram[RAM_MAP_WIDTH], ram[RAM_MAP_HEIGHT]};
}

// The console's background pixels, where the background shows now and in
// the kept picture, are nearly all as they were.
bool background_holds()
{
    const uint8_t* entries = ppu_palette_entry_frame(console);
    int changed = 0;
    for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i)
        changed += (entries[i] < FIRST_SPRITE_ENTRY) & (hold.entries[i] < FIRST_SPRITE_ENTRY) &
                   (console->index_frame[i] != hold.picture[i]);
    return changed <= SCENE_HOLD_CHANGED_PIXELS;
}

} // namespace

bool hold_wide_picture()
{
    if (!hold.kept || hold.width != wide_frame.width) {
        hold.holding = false;
    } else if (hold.counter != machine.knowledge.frame_counter) {
        // A new game frame: held when its picture is the kept one's and the
        // game drew nothing new into it or is already in another scene.
        const bool rendering = console->show_bg || console->show_sprites;
        hold.holding = std::memcmp(hold.picture, console->index_frame, sizeof hold.picture) == 0 &&
                       (!rendering || !(scene_now() == hold.scene));
    }
    hold.counter = machine.knowledge.frame_counter;
    if (hold.holding && !hold.in_frame) {
        std::memcpy(wide_frame.pixels, hold.pixels, sizeof(uint32_t) * size_t(hold.width) * WIDE_HEIGHT);
        hold.in_frame = true;
    }
    return hold.holding;
}

void set_wide_picture_aside() { before_drawing_over_wide_picture(); }

bool hold_across_scene_change(const CompositionKind& kind)
{
    if (!hold.kept || hold.width != wide_frame.width || hold.in_frame)
        return false;
    const bool changed_kind = kind.mode != hold.kind.mode || (hold.kind.background_shown && !kind.background_shown) ||
                              (hold.kind.centre_agrees && !kind.centre_agrees);
    if (!changed_kind || !background_holds())
        return false;
    std::memcpy(wide_frame.pixels, hold.pixels, sizeof(uint32_t) * size_t(hold.width) * WIDE_HEIGHT);
    if (kind.mode != RenderMode::level)
        paste_ppu_picture_as_drawn(centre_offset(hold.width));
    return true;
}

RenderMode held_picture_mode() { return hold.kind.mode; }

void keep_wide_picture(const CompositionKind& kind)
{
    hold.kept = true;
    hold.kind = kind;
    std::memcpy(hold.entries, ppu_palette_entry_frame(console), sizeof hold.entries);
    hold.scene = scene_now();
    hold.width = wide_frame.width;
    std::memcpy(hold.picture, console->index_frame, sizeof hold.picture);
    // Most frames are composed anew before anything draws over them, so the
    // copy is made only when something does.
    hold.in_frame = true;
}

void before_drawing_over_wide_picture()
{
    if (!hold.in_frame)
        return;
    std::memcpy(hold.pixels, wide_frame.pixels, sizeof(uint32_t) * size_t(hold.width) * WIDE_HEIGHT);
    hold.in_frame = false;
}

void forget_wide_picture() { hold.kept = hold.holding = hold.in_frame = false; }
