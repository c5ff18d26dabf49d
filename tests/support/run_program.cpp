/*
 * Runs the player through /bin/sh in a forked child and gives tests the folders and files they
 * need around it. A run builds one shell line, waits for the child through run_in_child, and then
 * reads back the two files that took its output. Temporary folders share one root per process,
 * made on first use.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "tests/support/deadline.h"

namespace fs = std::filesystem;

namespace {

// Single quotes keep every argument literal for the shell.
std::string quoted(const std::string& s)
{
    std::string q = "'";
    // A quote can't stand inside single quotes, so it closes them, adds an escaped one and opens
    // them again: it's becomes 'it'\''s'.
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

fs::path make_temp_dir(const std::string& name)
{
    // One folder per test process, removed when the process ends.
    static const struct Root {
        fs::path path = fs::temp_directory_path() / ("pimbly-test-" + std::to_string(getpid()));
        ~Root()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } root;
    fs::path dir = root.path / name;
    // Clears what an earlier call with the same name left behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string long_path(size_t length, const std::string& last)
{
    std::string path;
    // With length 250 and a `last` of 4 characters this adds two folders, 200 characters, and
    // leaves 46 for the final name. `length` must not be below last.size(), as the subtraction is
    // unsigned.
    while (path.size() + 100 + last.size() <= length)
        path += std::string(99, 'd') + "/";
    return path + std::string(length - path.size() - last.size(), 'n') + last;
}

void make_old(const fs::path& path)
{
    const time_t hour_ago = std::time(nullptr) - 3600;
    const timespec times[2] = {{hour_ago, 0}, {hour_ago, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw fs::filesystem_error("can't date", path, std::error_code(errno, std::generic_category()));
}

void write_file(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string read_text(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

ProgramRun run_pimbly(const std::vector<std::string>& args, const fs::path& directory,
                      const std::vector<std::string>& environment, const fs::path& program)
{
    // Long runs exist (whole movies under the sanitizers); an hour means "no limit".
    return run_pimbly_within(std::chrono::hours(1), args, directory, environment, program);
}

ProgramRun run_pimbly_within(std::chrono::seconds deadline, const std::vector<std::string>& args,
                             const fs::path& directory, const std::vector<std::string>& environment,
                             const fs::path& program)
{
    fs::path out = directory / "stdout.txt";
    fs::path err = directory / "stderr.txt";
    // exec replaces the shell, so the process that is waited for, or killed, becomes the player
    // itself. The redirects are opened after the cd, so `directory` must be an absolute path.
    std::string command = "cd " + quoted(directory.string()) +
                          " && exec env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME=" +
                          quoted(directory.string()) + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
    // These come after the defaults, so a HOME given here wins.
    for (const std::string& e : environment)
        command += " " + quoted(e);
    command += " " + quoted(program.empty() ? std::string(PMB_PROGRAM) : program.string());
    for (const std::string& a : args)
        command += " " + quoted(a);
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    const ChildEnd end = run_in_child(
        [&] {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            // Reached when execl fails; 127 is also the shell's code for a command not found.
            return 127;
        },
        deadline);
    ProgramRun run;
    run.ended = end.ended;
    run.exit_code = end.exit_code;
    run.peak_kb = end.peak_kb;
    run.out = read_text(out);
    run.err = read_text(err);
    return run;
}
