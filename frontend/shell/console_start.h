// The running machine: the Console, the ROM image it plays and the audio unit
// on its bus, and their fresh start at power-on or a game reset.
#pragma once

// Replaces the running Console with a fresh one built from the ROM image, as
// at power-on, and gives the audio unit a fresh start on it. False, keeping the
// old Console, when the core refuses the image.
bool start_console();
