// Runs the player headless on the demo cartridge with a script of button
// presses, in a directory of the test's own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

// Scripts from power-on: to the world map, into the first entrance (the
// scrolling level, or with --warp the level chosen), into the room.
inline const char* const TO_MAP = "60\n4 S\n40\n";
inline const char* const TO_LEVEL = "60\n4 S\n30\n4 A\n40\n";
inline const char* const TO_ROOM = "60\n4 S\n30\n170 R\n4 A\n40\n";

inline ProgramRun play(const std::filesystem::path& dir, const std::string& script,
                       std::vector<std::string> extra = {}, const std::vector<std::string>& env = {})
{
    write_file(dir / "script.txt", std::vector<uint8_t>(script.begin(), script.end()));
    std::vector<std::string> args = {"--rom", PMB_DEMO_ROM, "--script", "script.txt", "--screenshot", "shot.bmp"};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_pimbly(args, dir, env);
}

inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
