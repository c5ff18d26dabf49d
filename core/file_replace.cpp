#include "core/file_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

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

} // namespace

bool open_replacing(ReplacingFile& out, const char* path)
{
    out = ReplacingFile{};
    out.path = path;
    struct stat st;
    bool exists = stat(path, &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A directory is no place for a file; a device or pipe has no old
        // content to keep, and renaming over it would replace the node itself.
        if (S_ISDIR(st.st_mode))
            return false;
        out.file = std::fopen(path, "wb");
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
    // A fixed short name, so that a long target name cannot make it too long.
    out.temporary = folder_of(out.path) + ".pimbly-XXXXXX";
    int fd = mkstemp(out.temporary.data());
    if (fd < 0) {
        out.temporary.clear();
        return false;
    }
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

bool can_replace(const char* path)
{
    ReplacingFile probe;
    if (!open_replacing(probe, path))
        return false;
    discard_replacing(probe);
    return true;
}
