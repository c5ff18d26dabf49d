#include "frontend/controller_setup.h"

// The set-up page shows nothing until its drawings exist.
void draw_setup_text() {}
void draw_setup_pictures(uint32_t*, int, int) {}
