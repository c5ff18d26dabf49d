/*
 * Installs the build with CMake through the shell and collects folder contents recursively.
 */
#include "tests/support/installed_copy.h"

#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

fs::path install_copy(const fs::path& prefix)
{
    // The log lies beside the prefix, not in it, so tree_of on the prefix does not list it.
    const std::string command = std::string("'") + PMB_CMAKE + "' --install '" + PMB_BUILD_DIR + "' --prefix '" +
                                prefix.string() + "' >'" + (prefix.string() + ".log") + "' 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    // A zero exit code is not enough: the program must be there too.
    fs::path program = prefix / "games" / "pimbly";
    return fs::exists(program) ? program : fs::path{};
}

std::set<fs::path> tree_of(const fs::path& root)
{
    std::set<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        found.insert(entry.path());
    return found;
}
