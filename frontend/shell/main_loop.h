// The interactive loop: events, emulation paced to real time, sound, picture.
#pragma once

// Runs until the window is closed or the menu's Quit is confirmed.
void main_loop();
