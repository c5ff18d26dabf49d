// Errors the X server reports about other programs' windows. Xlib's own
// handler ends the process on any error; some name a window of another
// program that has simply gone away, which no program can prevent.
#pragma once

// Once SDL has opened the window on an X display: from then on an error
// about a window that no longer exists, from sending it an event or reading
// one of its properties, is let go, and every other error goes to the
// handler SDL installed. Does nothing on other video drivers.
void let_vanished_windows_go();
