#include "frontend/shell/rom_file.h"

#include <sys/stat.h>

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

namespace {

constexpr size_t HEADER_SIZE = 16;

// Where an iNES image's parts lie, as its header names them.
struct RomLayout {
    size_t trainer = 0;
    size_t prg_size = 0;
    size_t chr_size = 0;

    size_t end() const { return HEADER_SIZE + trainer + prg_size + chr_size; }
};

// False when the header lacks the signature. NES 2.0 size bits are honoured.
bool read_layout(const uint8_t* h, RomLayout& layout)
{
    if (std::memcmp(h, "NES\x1A", 4) != 0)
        return false;
    layout.prg_size = size_t(h[4]) * 16384;
    layout.chr_size = size_t(h[5]) * 8192;
    if ((h[7] & 0x0C) == 0x08) {
        layout.prg_size += size_t(h[9] & 0x0F) * 4194304;
        layout.chr_size += size_t(h[9] & 0xF0) * 131072;
    }
    layout.trainer = (h[6] & 0x04) ? 512 : 0;
    return true;
}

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

RomCheck read_rom_file(const char* path, RomImage& image)
{
    FILE* f = open_regular_file(path);
    if (!f)
        return RomCheck::not_a_rom;
    struct stat st {};
    uint8_t header[HEADER_SIZE];
    RomLayout layout;
    RomCheck check = RomCheck::not_a_rom;
    if (fstat(fileno(f), &st) == 0 && fread(header, 1, HEADER_SIZE, f) == HEADER_SIZE && read_layout(header, layout)) {
        const size_t length = size_t(st.st_size);
        check = length < layout.end()                      ? RomCheck::truncated
                : length - layout.end() > ROM_MAX_TRAILING ? RomCheck::oversized
                                                           : RomCheck::ok;
    }
    if (check == RomCheck::ok) {
        uint8_t* data = static_cast<uint8_t*>(std::malloc(layout.end()));
        const size_t rest = layout.end() - HEADER_SIZE;
        if (data && fread(data + HEADER_SIZE, 1, rest, f) == rest) {
            std::memcpy(data, header, HEADER_SIZE);
            image.data = data;
            image.length = layout.end();
        } else {
            std::free(data);
            check = RomCheck::not_a_rom;
        }
    }
    fclose(f);
    return check;
}

RomCheck check_rom(RomImage& image)
{
    RomLayout layout;
    if (image.length < HEADER_SIZE || !read_layout(image.data, layout))
        return RomCheck::not_a_rom;
    if (layout.chr_size == 0 || image.length < layout.end())
        return RomCheck::truncated;
    const uint8_t* h = image.data;
    if (((h[7] & 0xF0) | (h[6] >> 4)) != 4)
        return RomCheck::wrong_mapper;
    image.prg = image.data + HEADER_SIZE + layout.trainer;
    image.prg_size = layout.prg_size;
    image.chr = image.prg + layout.prg_size;
    image.chr_size = layout.chr_size;
    image.mark = cartridge_mark(image.prg, layout.prg_size + layout.chr_size);
    return RomCheck::ok;
}
