/*
 * Keeps best times as text and words the message that compares a run with one. Loading goes
 * through load_bests, read_bests_text and read_line, which drops a malformed line and keeps the
 * faster of two for a level, so one damaged line does not cost the others. Saving goes the other
 * way and replaces the file whole. A frames value of 0 means no best throughout.
 */
#include "frontend/state/personal_bests.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/file_replace.h"
#include "frontend/shell/regular_file.h"
#include "frontend/state/movie_file.h"
#include "frontend/state/save_state.h"
#include "game/level_timer.h"

namespace {

constexpr size_t MAX_READ = 64 * 1024;
constexpr size_t DATE_LENGTH = 10;

bool is_digits(const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

// A decimal number of at most `max_digits` digits at p (advanced past it).
bool read_number(const char*& p, const char* end, int max_digits, uint64_t& value)
{
    value = 0;
    int digits = 0;
    while (p < end && *p >= '0' && *p <= '9' && digits < max_digits) {
        value = value * 10 + uint64_t(*p++ - '0');
        ++digits;
    }
    // The loop stops at max_digits, so a further digit here means the number is too long: with a
    // limit of 3, "1234" is refused rather than read as 123.
    return digits > 0 && (p == end || *p < '0' || *p > '9');
}

bool skip_blanks(const char*& p, const char* end)
{
    const char* start = p;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    return p > start;
}

// One line, "<level> <frames> <YYYY-MM-DD>", into `bests` when it is one.
void read_line(const char* p, const char* end, PersonalBests& bests)
{
    uint64_t level = 0, frames = 0;
    skip_blanks(p, end);
    if (!read_number(p, end, 3, level) || level >= BEST_LEVELS || !skip_blanks(p, end))
        return;
    if (!read_number(p, end, 10, frames) || frames == 0 || frames > MOVIE_MAX_FRAMES || !skip_blanks(p, end))
        return;
    // The length must be checked first, as the tests below index all ten characters of the date.
    if (size_t(end - p) < DATE_LENGTH)
        return;
    const char* date = p;
    if (!is_digits(date, 4) || date[4] != '-' || !is_digits(date + 5, 2) || date[7] != '-' || !is_digits(date + 8, 2))
        return;
    p += DATE_LENGTH;
    skip_blanks(p, end);
    // A '\r' is let through for files with CRLF line ends; other text after the date drops the
    // line.
    if (p < end && *p != '\r')
        return;
    PersonalBest& best = bests.level[level];
    // On equal frames the entry read first stays.
    if (best.frames != 0 && best.frames <= frames)
        return;
    best.frames = uint32_t(frames);
    std::memcpy(best.date, date, DATE_LENGTH);
    best.date[DATE_LENGTH] = '\0';
}

} // namespace

std::string bests_text(const PersonalBests& bests)
{
    std::string text;
    for (int level = 0; level < BEST_LEVELS; ++level) {
        const PersonalBest& b = bests.level[level];
        if (b.frames == 0)
            continue;
        char line[48];
        std::snprintf(line, sizeof line, "%d %" PRIu32 " %s\n", level, b.frames, b.date);
        text += line;
    }
    return text;
}

PersonalBests read_bests_text(const char* text, size_t size)
{
    PersonalBests bests;
    const char* end = text + size;
    for (const char* p = text; p < end;) {
        const char* line_end = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!line_end)
            line_end = end;
        read_line(p, line_end, bests);
        p = line_end + 1;
    }
    return bests;
}

std::string bests_path(uint32_t cartridge)
{
    char name[32];
    std::snprintf(name, sizeof name, "/bests-%08" PRIx32 ".txt", cartridge);
    return saves_folder() + name;
}

std::string best_movie_path(uint32_t cartridge, int level)
{
    char name[40];
    std::snprintf(name, sizeof name, "/best-%08" PRIx32 "-%d.pmv", cartridge, level);
    return saves_folder() + name;
}

PersonalBests load_bests(const std::string& path)
{
    FILE* f = open_regular_file(path.c_str());
    if (!f)
        return PersonalBests{};
    std::string text(MAX_READ, '\0');
    // Shrinks the text to the bytes really read, so that the zero filling is not parsed.
    text.resize(std::fread(text.data(), 1, MAX_READ, f));
    std::fclose(f);
    return read_bests_text(text.data(), text.size());
}

bool save_bests(const std::string& path, const PersonalBests& bests)
{
    std::error_code ignored;
    // An error here is not reported on its own; the result is that of replace_file.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const std::string text = bests_text(bests);
    return replace_file(path.c_str(), text.data(), text.size());
}

std::string split_text(uint32_t frames, uint32_t best, bool assisted)
{
    char text[64];
    format_level_time(frames, text, sizeof text);
    std::string out = text;
    if (best != 0) {
        // Subtracting the hundredths, not the frames, keeps the difference in step with the two
        // times as shown. It is signed because a faster run gives a negative value.
        const int64_t d = int64_t(level_time_hundredths(frames)) - int64_t(level_time_hundredths(best));
        const uint64_t a = uint64_t(d < 0 ? -d : d);
        const char sign = d < 0 ? '-' : '+';
        // 6000 hundredths are one minute. A difference of 48 gives 0.48, and 6235 gives 1:02.35,
        // its seconds being 6235 / 100 % 60 = 62 % 60 = 2.
        if (a < 6000)
            std::snprintf(text, sizeof text, "  %c%u.%02u", sign, unsigned(a / 100), unsigned(a % 100));
        else
            std::snprintf(text, sizeof text, "  %c%u:%02u.%02u", sign, unsigned(a / 6000), unsigned(a / 100 % 60),
                          unsigned(a % 100));
        out += text;
    }
    if (assisted)
        out += "  assisted";
    return out;
}
