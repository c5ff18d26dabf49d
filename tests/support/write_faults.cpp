#include "tests/support/write_faults.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

void limit_file_size(size_t bytes)
{
    // Ignored signals stay ignored across exec, so started programs see the
    // failed write as well.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        std::abort();
}

std::set<std::string> names_in(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

bool mount_full_disk(const std::filesystem::path& folder)
{
    // A process with threads cannot take a mount namespace of its own.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("pimbly-full-disk", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        return false;
    FILE* filler = std::fopen((folder / "filler").c_str(), "wb");
    if (!filler)
        return false;
    static const char block[4096] = {};
    while (std::fwrite(block, 1, sizeof block, filler) == sizeof block && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
    return true;
}

void unmount_disk(const std::filesystem::path& folder) { umount2(folder.c_str(), MNT_DETACH); }
