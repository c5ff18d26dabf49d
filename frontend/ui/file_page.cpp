#include "frontend/ui/file_page.h"

#include <algorithm>
#include <filesystem>

#include "frontend/shell/open_file.h"
#include "frontend/state/recent_files.h"
#include "frontend/state/settings.h"
#include "frontend/ui/text.h"
#include "frontend/ui/toast.h"

FilePage file_page;

namespace {

// The list's lines start here, the cursor's marker and bar just before.
constexpr int LIST_X = 8;
constexpr int TEXT_X = LIST_X + 8;

// A character of a name the font can draw, one per character of the
// name's UTF-8: printable ASCII as it is, anything else as "?".
std::string drawable(const std::string& text)
{
    std::string out;
    for (const unsigned char c : text) {
        if (c >= 0x80 && c < 0xC0)
            continue; // the rest of a character already shown
        out += c >= 0x20 && c < 0x7F ? char(c) : '?';
    }
    return out;
}

// `text` in at most `cells` characters, ".." where it is cut: at its end, or
// for a path at its start, which keeps the folders nearest.
std::string fitted(const std::string& text, size_t cells, bool keep_end)
{
    if (text.size() <= cells || cells < 2)
        return text.substr(0, cells);
    return keep_end ? ".." + text.substr(text.size() - (cells - 2)) : text.substr(0, cells - 2) + "..";
}

bool leads_to_folder(EntryKind kind) { return kind != EntryKind::cartridge && kind != EntryKind::movie; }

// Lists `folder` with the cursor on the entry leading to `cursor_on`, when
// there is one. False, changing nothing, when the folder cannot be read.
bool list(const std::string& folder, const std::string& cursor_on = "")
{
    FolderListing listing = list_folder(folder, file_page.home, settings.last_folder);
    if (!listing.readable)
        return false;
    file_page.recent = false;
    file_page.folder = listing.folder;
    file_page.entries = std::move(listing.entries);
    file_page.cursor = file_page.first = 0;
    for (size_t i = 0; i < file_page.entries.size(); ++i)
        if (file_page.entries[i].kind == EntryKind::folder && file_page.entries[i].path == cursor_on)
            file_page.cursor = int(i);
    return true;
}

void enter(const std::string& folder, const std::string& cursor_on = "")
{
    if (!list(folder, cursor_on))
        show_toast("Couldn't read that folder", SDL_GetTicks());
}

void go_up()
{
    const std::filesystem::path here = file_page.folder;
    if (here.has_relative_path())
        enter(here.parent_path().string(), here.string());
}

} // namespace

void show_folder_page(const std::string& home)
{
    file_page.home = home;
    if (!list(settings.last_folder) && !list(home) && !list("/")) {
        file_page = FilePage{};
        file_page.folder = "/";
        file_page.home = home;
    }
}

void show_recent_page()
{
    file_page.recent = true;
    file_page.folder.clear();
    file_page.entries.clear();
    for (int i = 0; i < recent_count(settings); ++i) {
        const std::filesystem::path path = settings.recent[i];
        file_page.entries.push_back({is_movie_name(settings.recent[i]) ? EntryKind::movie : EntryKind::cartridge,
                                     path.filename().string(), path.string()});
    }
    file_page.cursor = file_page.first = 0;
}

FilePageKey file_page_key(SDL_Keycode key)
{
    FilePage& page = file_page;
    const int count = int(page.entries.size());
    if (is_back(key))
        return FilePageKey::back;
    if (key == SDLK_DOWN && count > 0)
        page.cursor = (page.cursor + 1) % count;
    else if (key == SDLK_UP && count > 0)
        page.cursor = (page.cursor + count - 1) % count;
    else if (key == SDLK_LEFT && !page.recent)
        go_up();
    else if ((is_enter(key) || key == SDLK_RIGHT) && count > 0) {
        // A copy: entering a folder replaces the entries.
        const FolderEntry entry = page.entries[size_t(page.cursor)];
        if (leads_to_folder(entry.kind))
            enter(entry.path, entry.kind == EntryKind::up ? page.folder : "");
        else if (key != SDLK_RIGHT && open_file(entry.path.c_str()))
            return FilePageKey::opened;
    }
    return FilePageKey::stay;
}

std::string entry_text(const FolderEntry& entry)
{
    switch (entry.kind) {
    case EntryKind::up: return "..";
    case EntryKind::home: return "Home folder";
    case EntryKind::last_folder: return "Last folder used";
    case EntryKind::folder: return drawable(entry.name) + "/";
    case EntryKind::cartridge:
    case EntryKind::movie: break;
    }
    return drawable(entry.name);
}

void draw_file_page(int width)
{
    FilePage& page = file_page;
    const int count = int(page.entries.size());
    fill_box(4, FILE_PANEL.top, width - 5, FILE_PANEL.bottom, COLOUR_PANEL);
    draw_centred_text(10, page.recent ? "RECENT" : "OPEN CARTRIDGE", COLOUR_TITLE);
    const size_t cells = size_t((width - TEXT_X - 20) / 8);
    // Where the files are: the folder listed, or the one of the Recent entry
    // under the cursor.
    const std::string where = !page.recent ? page.folder
                              : count > 0  ? std::filesystem::path(page.entries[size_t(page.cursor)].path)
                                                .parent_path()
                                                .string()
                                           : "";
    draw_text(LIST_X, 21, fitted(drawable(where), cells + 2, true).c_str(), COLOUR_HINT);
    page.first = first_shown(page.cursor, page.first, FILE_ROWS, count);
    for (int i = page.first; i < count && i < page.first + FILE_ROWS; ++i) {
        const int y = FILE_FIRST_ROW + FILE_PITCH * (i - page.first);
        const std::string text = fitted(entry_text(page.entries[size_t(i)]), cells, false);
        draw_list_line(LIST_X, y, text.c_str(), i == page.cursor, {y - 1, y + 7, width - 19});
    }
    if (count == 0)
        draw_text(TEXT_X, FILE_FIRST_ROW, page.recent ? "Nothing opened yet" : "No cartridges here", COLOUR_HINT);
    draw_list_thumb(width - 16, FILE_FIRST_ROW - 1, FILE_PITCH * FILE_ROWS, page.first, std::min(count, FILE_ROWS),
                    count);
    draw_centred_text(203, page.recent ? "Enter open   Esc back" : "Enter open  Left up  Esc back", COLOUR_HINT);
}
