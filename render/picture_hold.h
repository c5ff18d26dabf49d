// While the game builds its next scene the console keeps showing the last
// picture, but its memory already belongs to the new scene: a wide picture
// composed then would put one scene's bands around the other's picture. So
// while the console's picture is held, the whole wide picture is held too.
#pragma once

#include "render/render_mode.h"

// Before composing: true when the last composed wide picture was put back
// into the frame because the console's picture is held (the same as at the
// last composition, with rendering switched off or the scene changed since).
bool hold_wide_picture();

// Before composing: the kept picture is copied aside, as the composition
// may need it back (see below).
void set_wide_picture_aside();

// What kind of picture a composition made: its mode, whether it drew the
// game's background (the modes that draw from the game's map draw only the
// backdrop while the game has it switched off), and whether the wide
// picture's centre agrees with the console's picture.
struct CompositionKind {
    RenderMode mode = RenderMode::screen;
    bool background_shown = false;
    bool centre_agrees = false;
};

// After composing a frame the console's picture did not hold: true when the
// composition changed its kind -- another mode, the background switched off,
// or a centre that no longer agrees with the console's picture -- while the
// console's background is as it was at the kept picture. The game's memory
// has moved on to the next scene before its picture has (dying, leaving a
// room or a level), so the kept picture is put back into the frame; in the
// modes that show the console's own picture in the centre, this frame's is
// pasted there.
bool hold_across_scene_change(const CompositionKind& kind);

// The mode of the kept picture.
RenderMode held_picture_mode();

// After composing: keeps the wide picture and what it was composed from.
// The picture stays where it is, in the frame, until something else draws
// over it.
void keep_wide_picture(const CompositionKind& kind);

// Before anything but the composition draws into the wide frame (the menu,
// toasts, markers): a kept picture still lying there is copied aside first.
void before_drawing_over_wide_picture();

// Forgets the kept picture: the next composition is made afresh.
void forget_wide_picture();
