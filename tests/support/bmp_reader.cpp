/*
 * Lets SDL decode a BMP and convert it to one known pixel layout, then copies it out row by row.
 */
#include "tests/support/bmp_reader.h"

#include <SDL.h>

Picture read_bmp(const std::filesystem::path& path)
{
    Picture picture;
    SDL_Surface* loaded = SDL_LoadBMP(path.string().c_str());
    if (!loaded)
        return picture;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb)
        return picture;
    picture.width = rgb->w;
    picture.height = rgb->h;
    picture.pixels.resize(size_t(rgb->w) * size_t(rgb->h));
    for (int y = 0; y < rgb->h; ++y) {
        // Rows are `pitch` bytes apart, which may be more than w * 4.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch);
        // The mask clears the unused top byte.
        for (int x = 0; x < rgb->w; ++x)
            picture.pixels[size_t(y) * size_t(rgb->w) + size_t(x)] = row[x] & 0xFFFFFF;
    }
    SDL_FreeSurface(rgb);
    return picture;
}
