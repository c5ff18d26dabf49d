// The player installed the way `cmake --install` installs it, into a
// temporary prefix, for tests that run an installed copy.
#pragma once

#include <filesystem>
#include <set>

// Installs this build under `prefix` and gives the installed program's path,
// or an empty path when the install failed.
std::filesystem::path install_copy(const std::filesystem::path& prefix);

// Every file and folder under `root`, to show that a run wrote nothing there.
std::set<std::filesystem::path> tree_of(const std::filesystem::path& root);
