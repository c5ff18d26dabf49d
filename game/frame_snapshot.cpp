/*
 * Saves and restores the same four parts; restoring writes into the Console the machine holds and
 * leaves that pointer alone.
 */
#include "game/frame_snapshot.h"

void take_frame_snapshot(FrameSnapshot& s, const Machine& m)
{
    copy_out(m.console, s.console);
    s.side = console_side(m.console);
    s.audio = m.audio;
    s.knowledge = m.knowledge;
}

void restore_frame_snapshot(const FrameSnapshot& s, Machine& m)
{
    copy_in(m.console, s.console);
    console_side(m.console) = s.side;
    m.audio = s.audio;
    m.knowledge = s.knowledge;
}
