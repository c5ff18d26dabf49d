#include "present/bmp_file.h"

#include <SDL.h>

#include <vector>

#include "core/file_replace.h"

namespace {

// More than SDL's file and info headers together (122 bytes for 32 bits).
constexpr size_t HEADER_ROOM = 256;

} // namespace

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
    // SDL builds the file in memory; the bytes then replace the file whole.
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 4 + HEADER_ROOM);
    SDL_RWops* memory = SDL_RWFromMem(bytes.data(), int(bytes.size()));
    bool ok = memory && SDL_SaveBMP_RW(argb, memory, 0) == 0;
    Sint64 size = ok ? SDL_RWtell(memory) : -1;
    if (memory)
        SDL_RWclose(memory);
    SDL_FreeSurface(argb);
    return size > 0 && replace_file(path, bytes.data(), size_t(size));
}
