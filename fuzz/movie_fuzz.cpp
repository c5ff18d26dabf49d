// Movie files are outside input, and people edit them by hand. Whatever the
// reader accepts must also survive being written out and read again
// unchanged, and reading the file line by line must give just what reading
// its text at once gives: the same movie or the same refusal.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/state/movie_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Movie movie;
    std::string error;
    const bool read = read_movie_text(reinterpret_cast<const char*>(data), size, movie, error);

    static const std::string path = scratch_folder() + "run.pmv";
    write_whole_file(path, data, size);
    FILE* f = std::fopen(path.c_str(), "rb");
    Movie from_file;
    std::string file_error;
    if (!f || read_movie_file(f, from_file, file_error) != read || std::ferror(f))
        abort();
    std::fclose(f);

    if (!read) {
        if (error.rfind("line ", 0) != 0 || file_error != error)
            abort();
        return 0;
    }
    const std::string text = movie_text(movie);
    Movie again;
    if (movie_text(from_file) != text || !read_movie_text(text.data(), text.size(), again, error) ||
        movie_text(again) != text)
        abort();
    return 0;
}
