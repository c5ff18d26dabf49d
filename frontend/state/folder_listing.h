// What the Open cartridge page lists of a folder: the way up, the user's home
// and the last folder used, then its folders, then its cartridges and movies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class EntryKind : uint8_t { up, home, last_folder, folder, cartridge, movie };

struct FolderEntry {
    EntryKind kind;
    std::string name; // as the folder holds it; empty for the three ways elsewhere
    std::string path;
};

// A folder's listing stops at this many folders and files.
constexpr size_t LISTED_MAX = 4000;

struct FolderListing {
    std::string folder;    // the folder listed, without "." or ".." steps or a separator at its end
    bool readable = false; // the folder could be opened
    std::vector<FolderEntry> entries;
};

// Lists `folder` (an absolute path): first the way up (none at the root),
// home (`home`) and the last folder used (`last`) where they lead elsewhere;
// then its folders and then its .nes and .pmv files, each in name order with
// case ignored. Names starting with a dot are left out, as are other files.
FolderListing list_folder(const std::string& folder, const std::string& home, const std::string& last);

// Whether a listing shows `a` before `b`: case ignored, then byte by byte.
bool listed_before(const std::string& a, const std::string& b);
