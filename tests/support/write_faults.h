// Making file writes fail the way a full disk does, for tests that check
// nothing is lost when they do.
#pragma once

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>

// From now on this process, and every program it starts, can write files up
// to `bytes` long; a write past that fails with EFBIG instead of killing the
// process. Unlike a read-only folder this binds root too. Call it only in a
// child process (the statement of EXPECT_EXIT), never in the test process.
void limit_file_size(size_t bytes);

// The names in a folder, to see that no temporary file was left behind.
std::set<std::string> names_in(const std::filesystem::path& folder);

// Mounts a small file system on `folder` for this process alone (a mount
// namespace of its own, so nothing outside the process sees it and nothing
// is left when it ends) and fills it: every write into it then fails as on
// a full disk, though files can still be made. False where the system lets
// no test mount one; unmount_disk takes it away again.
bool mount_full_disk(const std::filesystem::path& folder);
void unmount_disk(const std::filesystem::path& folder);
