// The settings file is outside input: whatever it holds, loading gives every
// field a value in its range, and the file written from that record loads
// back as the same record.
#include <cstdlib>
#include <cstring>

#include "frontend/state/settings.h"
#include "fuzz/fuzz_support.h"

namespace {

bool in_range(const Settings& s)
{
    auto within = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
    return within(s.aspect, 0, 3) && within(s.filter, 0, 4) && within(s.sharp, 0, 1) && within(s.scanlines, 0, 2) &&
           within(s.fullscreen, 0, 1) && within(s.volume, 0, 100) && within(s.music, 0, 100) &&
           within(s.sfx, 0, 100) && within(s.slot, 1, 9) && within(s.stereo, 0, 1) && within(s.colours, 0, 2) &&
           within(s.noflicker, 0, 1) && within(s.extras, 0, 1);
}

void load_fresh()
{
    static const char* const argv[] = {"pimbly"};
    settings = Settings{};
    set_folder(settings.config_path, scratch_folder().c_str());
    load_settings(1, argv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    write_whole_file(scratch_folder() + "pimbly.cfg", data, size);
    load_fresh();
    if (!in_range(settings))
        std::abort();
    const Settings loaded = settings;
    save_settings();
    load_fresh();
    if (std::memcmp(&settings, &loaded, offsetof(Settings, picture_width)) != 0)
        std::abort();
    return 0;
}
