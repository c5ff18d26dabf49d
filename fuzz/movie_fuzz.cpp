// Movie files are outside input, and people edit them by hand. Whatever the
// reader accepts must also survive being written out and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/state/movie_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Movie movie;
    std::string error;
    if (!read_movie_text(reinterpret_cast<const char*>(data), size, movie, error)) {
        if (error.rfind("line ", 0) != 0)
            abort();
        return 0;
    }
    const std::string text = movie_text(movie);
    Movie again;
    if (!read_movie_text(text.data(), text.size(), again, error) || movie_text(again) != text)
        abort();
    return 0;
}
