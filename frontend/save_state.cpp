#include "frontend/save_state.h"

// Slots and the rewind ring come with their own change; until then nothing is
// written, nothing is kept and there is nothing to go back to.

bool save_slot(int) { return false; }

bool load_slot(int) { return false; }

void note_frame() {}

void rewind_step() {}

int rewind_count() { return 0; }
