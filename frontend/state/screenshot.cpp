/*
 * Names, writes and reports picture files under one folder string, which set_pictures_folder fills
 * beforehand. save_screenshot takes its path from new_pictures_file and its failure text from
 * unsaved_text, then toasts the outcome.
 */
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

std::string new_pictures_file(const char* extension)
{
    // A folder that cannot be made is not reported here; for a screenshot the failed write then
    // shows it.
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    return dated_file_path(folder, "pimbly", extension, time(nullptr));
}

std::string unsaved_text(const char* what)
{
    // An empty prefix is the working folder, shown as ".".
    return std::string("Couldn't save ") + what + " - check " + (folder.empty() ? "." : folder);
}

std::string save_screenshot(const uint32_t* picture, int width, int height)
{
    const std::string path = new_pictures_file(".png");
    const bool saved = write_png(path.c_str(), picture, width, height);
    const std::string text =
        saved ? "Saved " + std::filesystem::path(path).filename().string() : unsaved_text("screenshot");
    show_toast(text.c_str(), SDL_GetTicks());
    return saved ? path : "";
}
