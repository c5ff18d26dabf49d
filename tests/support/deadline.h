// Runs that must end by themselves: a child process waited for until a
// deadline, then killed. A run that hangs (on a pipe, say) fails its test
// instead of stopping the whole suite.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>

// Long enough for any short run under the sanitizers on a busy machine;
// a run that is not stuck ends long before it.
constexpr std::chrono::seconds RUN_DEADLINE{10};

// How a child ended: its exit code, or -1 when it was killed at the deadline
// or ended by a signal.
struct ChildEnd {
    bool ended = false; // by itself, before the deadline
    int exit_code = -1;
    // Its peak resident memory in kB, from wait4, which counts the child
    // alone whatever other children the test has had; -1 when killed.
    long peak_kb = -1;
};

// Waits for `child`, the leader of its own process group, polling for its
// exit; at the deadline the whole group is killed.
ChildEnd wait_for_child(pid_t child, std::chrono::seconds deadline);

// Runs `body` in a forked child of this process, its result the exit code.
ChildEnd run_in_child(const std::function<int()>& body, std::chrono::seconds deadline = RUN_DEADLINE);
