#include "tests/support/write_faults.h"

#include <signal.h>
#include <sys/resource.h>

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
