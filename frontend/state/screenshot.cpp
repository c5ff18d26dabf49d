#include "frontend/state/screenshot.h"

#include <SDL.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "frontend/state/dated_name.h"
#include "frontend/ui/toast.h"
#include "present/png_file.h"

namespace {

std::string folder;

} // namespace

void set_pictures_folder(const std::string& pictures) { folder = pictures; }
const std::string& pictures_folder() { return folder; }

std::string save_screenshot(const uint32_t* picture, int width, int height)
{
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    const std::string path = dated_file_path(folder, "pimbly", ".png", time(nullptr));
    const bool saved = write_png(path.c_str(), picture, width, height);
    const std::string text = saved ? "Saved " + std::filesystem::path(path).filename().string()
                                   : "Couldn't save screenshot - check " + (folder.empty() ? "." : folder);
    show_toast(text.c_str(), SDL_GetTicks());
    return saved ? path : "";
}
