#include "render/picture_hold.h"

#include <cstring>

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

struct Hold {
    bool kept = false;     // a composed picture is kept
    bool holding = false;  // the last decision, repeated for a frame composed again
    bool in_frame = false; // the kept picture is what the wide frame holds; `pixels` is stale
    uint32_t counter = 0;  // frame counter at the last decision
    SceneKey scene{};      // the scene of the kept picture
    int32_t width = 0;
    uint8_t picture[FRAME_WIDTH * FRAME_HEIGHT];
    uint32_t pixels[WIDE_MAX_WIDTH * WIDE_HEIGHT];
};

Hold hold;

SceneKey scene_now()
{
    const uint8_t* ram = console->ram;
    return {ram[RAM_LEVEL], ram[RAM_WORLD_MAP_FLAG], ram[RAM_MAP_WIDTH], ram[RAM_MAP_HEIGHT]};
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

void keep_wide_picture()
{
    hold.kept = true;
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
