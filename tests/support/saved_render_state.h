// The process-wide state that render and scene tests change -- the running
// console, the settings, the colour table and the frame counter -- kept when
// a test's fixture is made and put back when it goes; what the renderer
// remembers of earlier frames is forgotten at both ends.
#pragma once

#include <cstring>

#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "present/palette.h"
#include "render/picture_hold.h"
#include "scene/sprite_free.h"

struct SavedRenderState {
    Console* console_before = console;
    Settings settings_before = settings;
    uint32_t counter_before = machine.knowledge.frame_counter;
    uint32_t palette_before[64];

    SavedRenderState()
    {
        std::memcpy(palette_before, current_palette, sizeof palette_before);
        forget_wide_picture();
        forget_scenery();
    }
    ~SavedRenderState()
    {
        forget_wide_picture();
        forget_scenery();
        console = console_before;
        settings = settings_before;
        machine.knowledge.frame_counter = counter_before;
        std::memcpy(current_palette, palette_before, sizeof palette_before);
    }
    SavedRenderState(const SavedRenderState&) = delete;
    SavedRenderState& operator=(const SavedRenderState&) = delete;
};
