/*
 * Passes the command line to pimbly_main and returns its result.
 */
#include "frontend/shell/startup.h"

int main(int argc, char** argv) { return pimbly_main(argc, argv); }
