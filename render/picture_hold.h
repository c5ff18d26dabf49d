// While the game builds its next scene the console keeps showing the last
// picture, but its memory already belongs to the new scene: a wide picture
// composed then would put one scene's bands around the other's picture. So
// while the console's picture is held, the whole wide picture is held too.
#pragma once

// Before composing: true when the last composed wide picture was put back
// into the frame because the console's picture is held (the same as at the
// last composition, with rendering switched off or the scene changed since).
bool hold_wide_picture();

// After composing: keeps the wide picture and what it was composed from.
// The picture stays where it is, in the frame, until something else draws
// over it.
void keep_wide_picture();

// Before anything but the composition draws into the wide frame (the menu,
// toasts, markers): a kept picture still lying there is copied aside first.
void before_drawing_over_wide_picture();

// Forgets the kept picture: the next composition is made afresh.
void forget_wide_picture();
