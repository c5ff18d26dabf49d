#include "frontend/shell/x_errors.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstring>

namespace {

XErrorHandler sdl_handler = nullptr;

// A program dragging something over the window names its own window in the
// messages; SDL answers it there (XSendEvent) and may read its list of types
// (XGetWindowProperty). When that program has ended meanwhile, the window is
// gone and the server says BadWindow. Xlib has already given the property
// call empty results, and the answer simply had nobody to reach.
bool about_a_vanished_window(const XErrorEvent& e)
{
    return e.error_code == BadWindow && (e.request_code == X_SendEvent || e.request_code == X_GetProperty);
}

int on_x_error(Display* display, XErrorEvent* e)
{
    if (about_a_vanished_window(*e))
        return 0;
    return sdl_handler(display, e);
}

} // namespace

void let_vanished_windows_go()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return;
    // SDL loads the same libX11 this program links, so the handler is the one
    // its event loop reports to; SDL's own stays in charge of everything else.
    sdl_handler = XSetErrorHandler(on_x_error);
}
