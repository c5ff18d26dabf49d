/*
 * Takes no account of the command line and returns 0, success.
 */
#include "frontend/startup.h"

int pimbly_main(int, char**) { return 0; }
