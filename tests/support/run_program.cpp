#include "tests/support/run_program.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Single quotes keep every argument literal for the shell.
std::string quoted(const std::string& s)
{
    std::string q = "'";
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
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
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
    fs::path out = directory / "stdout.txt";
    fs::path err = directory / "stderr.txt";
    std::string command = "cd " + quoted(directory.string()) +
                          " && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME=" +
                          quoted(directory.string()) + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
    for (const std::string& e : environment)
        command += " " + quoted(e);
    command += " " + quoted(program.empty() ? std::string(PMB_PROGRAM) : program.string());
    for (const std::string& a : args)
        command += " " + quoted(a);
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    ProgramRun run;
    // Run as system() would, but waited for with wait4, which gives the
    // child's own resource use whatever other children the test has had.
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    pid_t waited = -1;
    while (child > 0 && (waited = wait4(child, &status, 0, &usage)) < 0 && errno == EINTR) {
    }
    if (waited == child) {
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peak_kb = usage.ru_maxrss;
    }
    run.out = read_text(out);
    run.err = read_text(err);
    return run;
}
