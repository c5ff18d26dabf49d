#include "game/frame_snapshot.h"

#include <cstring>

#include "core/ppu.h"

void take_frame_snapshot(FrameSnapshot& s, const Console* c)
{
    copy_out(c, s.console);
    s.apu = apu;
    s.apu_write_counts = apu_write_counts;
    s.frame_counter = frame_counter;
    s.slider_tracker = slider_tracker;
    s.sprite_ages = sprite_ages;
    s.side = console_side(c);
}

void restore_frame_snapshot(const FrameSnapshot& s, Console* c)
{
    copy_in(c, s.console);
    apu = s.apu;
    apu_write_counts = s.apu_write_counts;
    frame_counter = s.frame_counter;
    slider_tracker = s.slider_tracker;
    sprite_ages = s.sprite_ages;
    console_side(c) = s.side;
}
