/*
 * Builds the rows of a folder browser: shortcuts first, then subfolders, then cartridges and
 * movies sorted together. Paths are compared in a plain form, so that a shortcut to the folder
 * being shown, or a second one to the same place, is left out.
 */
#include "frontend/state/folder_listing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "frontend/shell/open_file.h"

namespace fs = std::filesystem;

namespace {

bool is_folder(const std::string& path)
{
    std::error_code failed;
    return !path.empty() && fs::is_directory(path, failed);
}

// The folder without "." and ".." steps or a separator at its end.
fs::path plain_folder(const std::string& folder)
{
    // A separator at the end leaves an empty filename: "/roms/" becomes "/roms", while "/" has
    // nothing below the root and stays.
    fs::path plain = fs::path(folder).lexically_normal();
    if (plain.filename().empty() && plain.has_relative_path())
        plain = plain.parent_path();
    return plain;
}

// Compares the text alone, so a link and its target count as different folders.
bool same_folder(const std::string& a, const std::string& b) { return plain_folder(a) == plain_folder(b); }

} // namespace

bool listed_before(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    // Equal but for case, the shorter name goes first; at equal length the bytes decide, so
    // "Alpha" comes before "alpha" and two different names never tie.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

FolderListing list_folder(const std::string& folder, const std::string& home, const std::string& last)
{
    FolderListing listing;
    const fs::path here = plain_folder(folder);
    listing.folder = here.string();
    if (here.has_relative_path())
        listing.entries.push_back({EntryKind::up, "", here.parent_path().string()});
    if (is_folder(home) && !same_folder(home, folder))
        listing.entries.push_back({EntryKind::home, "", home});
    if (is_folder(last) && !same_folder(last, folder) && !same_folder(last, home))
        listing.entries.push_back({EntryKind::last_folder, "", last});

    std::error_code failed;
    fs::directory_iterator it(here, fs::directory_options::skip_permission_denied, failed);
    // Taken before the walk: an error at a later step ends the loop, and the entries read so far
    // are kept.
    listing.readable = !failed;
    std::vector<FolderEntry> folders, files;
    // The limit counts kept entries, not skipped names, and applies in the order the directory
    // gives them, before sorting.
    for (; !failed && it != fs::directory_iterator() && folders.size() + files.size() < LISTED_MAX;
         it.increment(failed)) {
        const std::string name = it->path().filename().string(), path = it->path().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code ignored;
        // Asked before the name is judged, so a folder named like a cartridge is still a folder.
        if (it->is_directory(ignored))
            folders.push_back({EntryKind::folder, name, path});
        else if (is_cartridge_name(name.c_str()))
            files.push_back({EntryKind::cartridge, name, path});
        else if (is_movie_name(name.c_str()))
            files.push_back({EntryKind::movie, name, path});
    }
    auto by_name = [](const FolderEntry& a, const FolderEntry& b) { return listed_before(a.name, b.name); };
    std::sort(folders.begin(), folders.end(), by_name);
    std::sort(files.begin(), files.end(), by_name);
    listing.entries.insert(listing.entries.end(), folders.begin(), folders.end());
    listing.entries.insert(listing.entries.end(), files.begin(), files.end());
    return listing;
}
