#include "core/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Every temporary is this prefix and mkstemp's six letters or digits; a fixed
// short name, so that a long target name cannot make it too long.
constexpr char TEMPORARY_PREFIX[] = ".pimbly-";
constexpr size_t PREFIX_LENGTH = sizeof TEMPORARY_PREFIX - 1;
constexpr size_t UNIQUE_LENGTH = 6;

// How long a temporary may stand unlocked and still be one being made.
constexpr time_t STALE_SECONDS = 60;

bool is_temporary_name(const char* name)
{
    if (std::strncmp(name, TEMPORARY_PREFIX, PREFIX_LENGTH) != 0 || std::strlen(name) != PREFIX_LENGTH + UNIQUE_LENGTH)
        return false;
    for (const char* c = name + PREFIX_LENGTH; *c; ++c)
        if (!(*c >= 'a' && *c <= 'z') && !(*c >= 'A' && *c <= 'Z') && !(*c >= '0' && *c <= '9'))
            return false;
    return true;
}

// The folder part of a path, with its separator, or "" for a bare name.
std::string folder_of(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// mkstemp makes files only their owner may read. The temporary gets the mode
// of the file it replaces, or for a new file what fopen would have given it:
// 0666 less the umask.
void give_mode(int fd, const struct stat* replaced)
{
    if (replaced) {
        fchmod(fd, replaced->st_mode & 07777);
        return;
    }
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

const char* kind_refused(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISBLK(mode))
        return "a block device";
    return nullptr;
}

// A character device, opened without waiting and checked again once open,
// so that a pipe put in its place meanwhile is refused rather than waited on.
FILE* open_device(const char* path)
{
    int fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    FILE* f = nullptr;
    if (fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && fcntl(fd, F_SETFL, 0) == 0)
        f = fdopen(fd, "wb");
    if (!f)
        close(fd);
    return f;
}

} // namespace

const char* unwritable_kind(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 ? kind_refused(st.st_mode) : nullptr;
}

bool open_replacing(ReplacingFile& out, const char* path)
{
    out = ReplacingFile{};
    out.path = path;
    struct stat st;
    bool exists = stat(path, &st) == 0;
    if (exists && kind_refused(st.st_mode))
        return false;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device has no old content to keep, and renaming over it would
        // replace the node itself.
        out.file = open_device(path);
        return out.file != nullptr;
    }
    // A link keeps leading where it did: the file it names is the one replaced.
    struct stat link;
    if (exists && lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* real = realpath(path, nullptr)) {
            out.path = real;
            std::free(real);
        }
    }
    out.temporary = folder_of(out.path) + TEMPORARY_PREFIX + std::string(UNIQUE_LENGTH, 'X');
    int fd = mkstemp(out.temporary.data());
    if (fd < 0) {
        out.temporary.clear();
        return false;
    }
    // Held until the descriptor closes, so that no other run takes the
    // temporary for a left-over one. Without locks on this file system a
    // write still works; only the tidying keeps its hands off.
    flock(fd, LOCK_EX | LOCK_NB);
    give_mode(fd, exists ? &st : nullptr);
    out.file = fdopen(fd, "wb");
    if (!out.file) {
        close(fd);
        unlink(out.temporary.c_str());
        out.temporary.clear();
        return false;
    }
    return true;
}

bool commit_replacing(ReplacingFile& out)
{
    if (!out.file)
        return false;
    // ferror keeps any earlier failed write; fsync and fclose report what the
    // file system only notices once the data leaves the buffers.
    bool ok = std::fflush(out.file) == 0 && !std::ferror(out.file);
    if (ok && !out.temporary.empty())
        ok = fsync(fileno(out.file)) == 0;
    ok = std::fclose(out.file) == 0 && ok;
    out.file = nullptr;
    if (out.temporary.empty())
        return ok;
    ok = ok && std::rename(out.temporary.c_str(), out.path.c_str()) == 0;
    if (!ok)
        unlink(out.temporary.c_str());
    out.temporary.clear();
    return ok;
}

void discard_replacing(ReplacingFile& out)
{
    if (out.file)
        std::fclose(out.file);
    out.file = nullptr;
    if (!out.temporary.empty())
        unlink(out.temporary.c_str());
    out.temporary.clear();
}

bool replace_file(const char* path, const void* bytes, size_t size)
{
    ReplacingFile out;
    if (!open_replacing(out, path))
        return false;
    if (size && std::fwrite(bytes, 1, size, out.file) != size) {
        discard_replacing(out);
        return false;
    }
    return commit_replacing(out);
}

void remove_stale_temporaries(const char* folder)
{
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    DIR* dir = opendir(folder[0] ? folder : ".");
    if (!dir)
        return;
    const time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        if (!is_temporary_name(entry->d_name))
            continue;
        const std::string path = prefix + entry->d_name;
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > STALE_SECONDS &&
            flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlink(path.c_str());
        close(fd);
    }
    closedir(dir);
}
