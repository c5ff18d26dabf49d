// Program start-up: the command line, finding and checking the ROM, and the
// hand-over to headless mode or the window.
#pragma once

int pimbly_main(int argc, char** argv);
