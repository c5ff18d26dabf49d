/*
 * Opens first and tests the open descriptor, so the file checked is the very one that gets read.
 */
#include "frontend/shell/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE* open_regular_file(const char* path)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st;
    FILE* f = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? fdopen(fd, "rb") : nullptr;
    // Also reached when fdopen fails, which leaves the descriptor open.
    if (!f)
        close(fd);
    return f;
}
