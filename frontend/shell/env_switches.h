// Start-up: the PMB_ environment switches read into their record.
#pragma once

#include "game/env_switches.h"

// The switches as the environment sets them now. The only reader of PMB_
// variables; the program calls it once, at start-up, into env_switches.
EnvSwitches read_env_switches();
