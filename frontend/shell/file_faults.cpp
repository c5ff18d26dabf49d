/*
 * Explains file trouble to the user from what the path is on disk. Reading is judged by stat and
 * access alone; a failed write is traced through the path, then its folder, and only then the
 * errno.
 */
#include "frontend/shell/file_faults.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

ReadFault read_fault(const char* path)
{
    struct stat st;
    // stat follows links, so a link whose target is gone counts as missing too.
    if (stat(path, &st) != 0)
        return errno == ENOENT ? ReadFault::missing : ReadFault::unreadable;
    if (S_ISDIR(st.st_mode))
        return ReadFault::folder;
    if (!S_ISREG(st.st_mode))
        return ReadFault::not_a_file;
    return access(path, R_OK) == 0 ? ReadFault::none : ReadFault::unreadable;
}

const char* read_fault_text(ReadFault fault)
{
    switch (fault) {
    case ReadFault::none: break;
    case ReadFault::missing: return "there is no such file";
    case ReadFault::folder: return "it is a folder, not a file";
    case ReadFault::not_a_file: return "it is not a regular file (a pipe or a device)";
    case ReadFault::unreadable: return "it can't be read";
    }
    return "";
}

std::string write_fault(const char* path, int error)
{
    const std::string file = path;
    const size_t slash = file.find_last_of('/');
    // "saves/a.pmv" gives "saves" and a bare "a.pmv" gives "."; "/a.pmv" needs its own case, since
    // substr would leave an empty name.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    struct stat st;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        return "it is a folder";
    if (stat(folder.c_str(), &st) != 0)
        return "the folder " + folder + " doesn't exist";
    if (!S_ISDIR(st.st_mode))
        return folder + " is a file, not a folder";
    // The errno comes in as a copy because the stat calls above may overwrite the global one.
    switch (error) {
    case EACCES:
    case EPERM: return "the folder " + folder + " can't be written";
    case EROFS: return "the folder " + folder + " is on a disk that can't be written";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EFBIG: return "the file grew larger than this system allows";
    default: return std::string("it can't be written (") + std::strerror(error) + ")";
    }
}
