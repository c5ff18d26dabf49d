/*
 * Forks a child that runs a function in its own process group, then polls for its end until the
 * deadline and kills the group if it is still running.
 */
#include "tests/support/deadline.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

ChildEnd wait_for_child(pid_t child, std::chrono::seconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    struct rusage usage {};
    pid_t got = 0;
    while ((got = wait4(child, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ChildEnd result;
    if (got == child) {
        result.ended = true;
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.peak_kb = usage.ru_maxrss;
        return result;
    }
    kill(-child, SIGKILL);
    // Reaps the killed child, so no zombie stays.
    waitpid(child, &status, 0);
    return result;
}

ChildEnd run_in_child(const std::function<int()>& body, std::chrono::seconds deadline)
{
    // Otherwise text still buffered would be copied into the child and written twice.
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        // No exit handlers: they belong to the test process.
        const int code = body();
        fflush(nullptr);
        _exit(code);
    }
    if (child < 0)
        return {};
    // Done on both sides of the fork, so the group exists before `body` runs and before the kill,
    // whichever process goes first.
    setpgid(child, child);
    return wait_for_child(child, deadline);
}
