/*
 * Puts cheats and the poke into RAM, runs one frame, then updates the trackers from the RAM and
 * OAM it leaves. Each tracker compares that state with what it kept from the frame before, so it
 * is stepped once per frame. The trackers share nothing, but all must follow the CPU.
 */
#include "game/frame_runner.h"

#include <cstdio>

#include "audio/apu.h"
#include "core/cpu.h"
#include "game/env_switches.h"
#include "game/machine.h"
#include "game/memory_map.h"

namespace {

constexpr uint8_t INFINITE_LIVES_VALUE = 0x98;
constexpr uint8_t INFINITE_HEALTH_VALUE = 3;

// The slider runs on by itself while inside this band, and is given up after
// this many frames without a step outside it.
constexpr int SLIDER_BAND_LOW = -399;
constexpr int SLIDER_BAND_HIGH = 7;
constexpr int SLIDER_IDLE_LIMIT = 30;


} // namespace

void apply_debug_poke(Console* c, uint32_t frame, const char* poke)
{
    if (!poke)
        return;
    int first = 0, last = 0;
    unsigned address = 0, value = 0;
    if (std::sscanf(poke, "%d:%d:%x=%x", &first, &last, &address, &value) != 4)
        return;
    // The 64-bit comparison keeps a negative first frame below every frame number.
    if (int64_t(first) <= int64_t(frame) && int64_t(frame) <= int64_t(last) && address <= 0x7FF)
        c->ram[address] = uint8_t(value);
}

void update_slider_tracker(SliderTracker& s, uint8_t source)
{
    int a = source;
    // The mask lets the byte wrap: from 1 to 255 still gives 2.
    s.following = s.previous_source >= 0 && ((s.previous_source - a) & 0xFF) == 2;
    if (s.following) {
        if (s.slider_x == NO_SLIDER) {
            // Below 17 the start lies 256 higher, so 16 becomes 272 while 17 stays.
            s.slide_start_x = a >= 17 ? a : a + 256;
            s.slide_frame_count = 0;
            s.slider_x = s.slide_start_x;
        } else {
            s.slider_x -= 2;
        }
        s.slide_idle_count = 0;
        if (s.slider_x != NO_SLIDER)
            ++s.slide_frame_count;
    } else if (s.slider_x != NO_SLIDER) {
        if (s.slider_x >= SLIDER_BAND_LOW && s.slider_x <= SLIDER_BAND_HIGH) {
            s.slider_x -= 2;
            ++s.slide_frame_count;
        } else if (s.slide_idle_count++ < SLIDER_IDLE_LIMIT && (a != 0 || s.slider_x < SLIDER_BAND_HIGH + 1)) {
            ++s.slide_frame_count;
        } else {
            // Reached on the 31st frame outside the band without a step, or at once when the
            // source is 0 at position 8 or above.
            s.slider_x = NO_SLIDER;
        }
    }
    s.previous_source = a;
}

void update_sprite_ages(SpriteAges& ages, const uint8_t* oam)
{
    uint8_t keys[OAM_SLOTS][3];
    uint8_t age[OAM_SLOTS];
    for (int i = 0; i < OAM_SLOTS; ++i) {
        const uint8_t* s = &oam[i * 4];
        keys[i][0] = s[0];
        keys[i][1] = s[3];
        keys[i][2] = s[1];
        age[i] = 0;
        // Any previous slot may match, so a sprite keeps its age when it changes slots; among
        // duplicates the first counts.
        for (int j = 0; j < OAM_SLOTS; ++j) {
            const uint8_t* k = ages.previous_keys[j];
            if (k[0] == keys[i][0] && k[1] == keys[i][1] && k[2] == keys[i][2]) {
                age[i] = ages.age[j] == 255 ? 255 : uint8_t(ages.age[j] + 1);
                break;
            }
        }
    }
    // Stored only now, since the search above needs the whole previous frame.
    for (int i = 0; i < OAM_SLOTS; ++i) {
        for (int k = 0; k < 3; ++k)
            ages.previous_keys[i][k] = keys[i][k];
        ages.age[i] = age[i];
    }
}

void run_game_frame(Machine& m, const Cheats& cheats)
{
    Console* c = m.console;
    FrameKnowledge& k = m.knowledge;
    if (cheats.infinite_lives)
        c->ram[RAM_LIVES] = INFINITE_LIVES_VALUE;
    if (cheats.infinite_health)
        c->ram[RAM_HEALTH] = INFINITE_HEALTH_VALUE;
    // Counted before the poke, so the first frame is 1.
    ++k.frame_counter;
    if (env_switches.poke)
        apply_debug_poke(c, k.frame_counter, env_switches.poke->c_str());
    run_frame(c);
    apu_run(m.audio, c->cycles);
    update_slider_tracker(k.slider_tracker, c->ram[RAM_SLIDER_SOURCE]);
    update_sprite_ages(k.sprite_ages, c->oam);
    update_level_timer(k.level_timer, c->ram[RAM_WORLD_MAP_FLAG], c->ram[RAM_LEVEL], c->ram[RAM_LIVES]);
}
