#include "frontend/bmp_file.h"

#include <SDL.h>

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
    bool ok = SDL_SaveBMP(argb, path) == 0;
    SDL_FreeSurface(argb);
    return ok;
}
