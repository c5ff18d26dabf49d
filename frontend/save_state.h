// Save-state slots on disk and the rewind ring in memory.
#pragma once

// True when the state was written to slot n.
bool save_slot(int n);

// True when slot n held a state and it was loaded.
bool load_slot(int n);

// Called after every emulated frame; keeps a snapshot of every second one.
void note_frame();

// Restores the newest snapshot.
void rewind_step();

// Snapshots left to step back to.
int rewind_count();
