#include "frontend/shell/rom_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/shell/regular_file.h"

bool find_rom(const char* base_path, const char* user_data, char* path, size_t size)
{
    static const char* const names[3] = {"pimbly.nes", "../pimbly.nes", "../../pimbly.nes"};
    // The user's data folder is searched for the file itself only.
    const struct {
        const char* prefix;
        int names;
    } places[3] = {{base_path, 3}, {user_data, user_data[0] ? 1 : 0}, {"", 3}};
    for (const auto& place : places) {
        for (int i = 0; i < place.names; ++i) {
            // A name cut to fit the buffer would be some other file.
            int length = snprintf(path, size, "%s%s", place.prefix, names[i]);
            if (length < 0 || size_t(length) >= size)
                continue;
            if (FILE* f = open_regular_file(path)) {
                fclose(f);
                return true;
            }
        }
    }
    return false;
}

bool read_rom_file(const char* path, RomImage& image)
{
    FILE* f = open_regular_file(path);
    if (!f)
        return false;
    long length = -1;
    if (fseek(f, 0, SEEK_END) == 0)
        length = ftell(f);
    uint8_t* data = nullptr;
    bool ok = length >= 0 && fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        // One spare byte so that an empty file still gets a block of its own.
        data = static_cast<uint8_t*>(std::malloc(size_t(length) + 1));
        ok = data && fread(data, 1, size_t(length), f) == size_t(length);
    }
    fclose(f);
    if (!ok) {
        std::free(data);
        return false;
    }
    image.data = data;
    image.length = size_t(length);
    return true;
}

namespace {

// FNV-1a over PRG and CHR: the header is left out because start-up rewrites
// part of it, and the mark is taken before any game patch changes the data.
uint32_t cartridge_mark(const uint8_t* data, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

} // namespace

RomCheck check_rom(RomImage& image)
{
    const uint8_t* h = image.data;
    if (image.length < 16 || std::memcmp(h, "NES\x1A", 4) != 0)
        return RomCheck::not_a_rom;
    size_t prg_size = size_t(h[4]) * 16384;
    size_t chr_size = size_t(h[5]) * 8192;
    if ((h[7] & 0x0C) == 0x08) {
        prg_size += size_t(h[9] & 0x0F) * 4194304;
        chr_size += size_t(h[9] & 0xF0) * 131072;
    }
    size_t trainer = (h[6] & 0x04) ? 512 : 0;
    if (chr_size == 0 || image.length < 16 + trainer + prg_size + chr_size)
        return RomCheck::truncated;
    if (((h[7] & 0xF0) | (h[6] >> 4)) != 4)
        return RomCheck::wrong_mapper;
    image.prg = image.data + 16 + trainer;
    image.prg_size = prg_size;
    image.chr = image.prg + prg_size;
    image.chr_size = chr_size;
    image.mark = cartridge_mark(image.prg, prg_size + chr_size);
    return RomCheck::ok;
}

RomCheck load_rom_file(const char* path, RomImage& image)
{
    if (!read_rom_file(path, image))
        return RomCheck::not_a_rom;
    const RomCheck check = check_rom(image);
    if (check != RomCheck::ok)
        std::free(image.data);
    return check;
}
