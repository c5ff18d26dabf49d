#include "present/bmp_file.h"

#include <SDL.h>

#include <cstdio>
#include <string>

bool write_bmp(const char* path, const uint32_t* pixels, int width, int height)
{
    // SDL writes 32-bit files only for surfaces with alpha, so the opaque
    // picture is converted to ARGB with every pixel fully opaque.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32, width * 4,
                                                          SDL_PIXELFORMAT_RGB888);
    if (!rgb)
        return false;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rgb, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rgb);
    if (!argb)
        return false;
    // Written beside the target and renamed, so a reader never sees half a file.
    const std::string temporary = std::string(path) + ".tmp";
    bool ok = SDL_SaveBMP(argb, temporary.c_str()) == 0;
    SDL_FreeSurface(argb);
    if (ok)
        ok = std::rename(temporary.c_str(), path) == 0;
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}
