// Runs the built player as a separate process, the way a user starts it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

struct ProgramRun {
    int exit_code = -1;
    std::string out;
    std::string err;
    // The run's peak resident memory in kB. A child begins as a copy of the
    // test process, so this is never below the test's own size at the start:
    // an upper bound on the player's peak.
    long peak_kb = -1;
    bool ended = true; // false: still running at the deadline, and killed
};

// Runs `pimbly` with the arguments in `directory`, with no display, so
// that error boxes cannot appear and wait for a click, and with `directory`
// as its home, so that nothing in the real home is read or written. Extra environment
// assignments ("NAME=value", HOME among them) are applied to the child only.
// `program` runs another copy of the player, an installed one.
ProgramRun run_pimbly(const std::vector<std::string>& args, const std::filesystem::path& directory,
                      const std::vector<std::string>& environment = {}, const std::filesystem::path& program = {});

// The same for a run that must end by itself within `deadline`; one still
// running then is killed and reported as not ended.
ProgramRun run_pimbly_within(std::chrono::seconds deadline, const std::vector<std::string>& args,
                             const std::filesystem::path& directory,
                             const std::vector<std::string>& environment = {},
                             const std::filesystem::path& program = {});

// A fresh, empty directory under the system's temporary directory, removed
// with everything in it when the test process ends.
std::filesystem::path make_temp_dir(const std::string& name);

// A relative path of exactly `length` characters ending in `last`: folders of
// 99-letter names, then one name that makes up the rest.
std::string long_path(size_t length, const std::string& last);

// Dates the file (a link itself, not what it leads to) an hour back.
void make_old(const std::filesystem::path& path);

void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::string read_text(const std::filesystem::path& path);
