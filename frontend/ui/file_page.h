// The menu's pages that open a file: "Open cartridge", a folder's listing
// walked with the menu's keys, and "Recent", the files opened last. Either
// opens its file as one dropped on the window is opened.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "frontend/state/folder_listing.h"
#include "frontend/ui/menu_parts.h"

struct FilePage {
    bool recent = false; // the Recent list rather than a folder
    std::string folder;  // the folder listed
    std::vector<FolderEntry> entries;
    int cursor = 0;
    int first = 0; // the first entry in view
    std::string home; // where the way home leads
};

extern FilePage file_page;

// The listing of the folder a file was last opened from, or `home` when that
// is gone, or the root.
void show_folder_page(const std::string& home);

// The Recent list, the latest first.
void show_recent_page();

// What a key on the page leaves the menu to do.
enum class FilePageKey {
    stay,   // still on the page
    back,   // Escape or Backspace: back to the main page
    opened, // a file opened: the menu closes on the game it started
};

// Up and Down move; Return, Space and x open what is under the cursor, Right
// only a folder; Left goes up a folder. A file that cannot be opened is
// refused with a toast, a folder that cannot be read too.
FilePageKey file_page_key(SDL_Keycode key);

// The page's panel, and the page drawn over the dimmed picture.
constexpr PanelRows FILE_PANEL = {4, 213};
constexpr int FILE_FIRST_ROW = 34, FILE_PITCH = 9, FILE_ROWS = 18;
void draw_file_page(int width);

// How an entry's line reads: a folder with "/" after its name, the ways
// elsewhere in words, a name's characters beyond the font's as "?".
std::string entry_text(const FolderEntry& entry);
