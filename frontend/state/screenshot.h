// F12: the picture as shown, saved as a PNG in the user's pictures folder.
#pragma once

#include <cstdint>
#include <string>

// Where screenshots and clips go, a path prefix ending in '/' or empty for
// the working folder; set once at start-up.
void set_pictures_folder(const std::string& folder);
const std::string& pictures_folder();

// A free pimbly-YYYYMMDD-HHMMSS name with `extension` in the pictures folder
// for a file made now, the folder made first when it is missing.
std::string new_pictures_file(const char* extension);

// The toast for a file that could not be kept: "Couldn't save <what> - check <folder>".
std::string unsaved_text(const char* what);

// Saves the picture as pimbly-YYYYMMDD-HHMMSS.png in the pictures folder,
// making the folder when it is missing, and toasts the file's name or, when
// it could not be written, what to do. Gives the path written, empty then.
std::string save_screenshot(const uint32_t* picture, int width, int height);
