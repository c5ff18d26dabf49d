#include "frontend/state/level_attempt.h"

#include <SDL.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/file_replace.h"
#include "core/process_state.h"
#include "frontend/state/movie.h"
#include "frontend/state/personal_bests.h"
#include "frontend/state/save_state.h"
#include "frontend/ui/toast.h"

namespace {

struct Attempt {
    bool recording = false;
    Movie movie;     // from the level's entry state
    GameRules rules; // the movie's, as it has them after its last frame
};

bool keeping = false;
Attempt attempt;

void today(char (&date)[11])
{
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
}

// The movie first, then the line that points to it: a best on file always
// has its movie.
bool keep_best(const LevelTimer& timer, PersonalBests& bests, const std::string& path)
{
    attempt.movie.checksum = console_checksum(console);
    const std::string text = movie_text(attempt.movie);
    const std::string movie_path = best_movie_path(rom_image.mark, timer.level);
    std::error_code ignored;
    std::filesystem::create_directories(saves_folder(), ignored);
    if (!replace_file(movie_path.c_str(), text.data(), text.size()))
        return false;
    PersonalBest& best = bests.level[timer.level];
    best.frames = timer.frames;
    today(best.date);
    return save_bests(path, bests);
}

void judge(const LevelTimer& timer)
{
    const std::string path = bests_path(rom_image.mark);
    PersonalBests bests = load_bests(path);
    const uint32_t best = bests.level[timer.level].frames;
    // A replayed movie is no run of the player's own.
    const bool assisted = timer.assisted || movie_mode() == MovieMode::playing;
    std::string text = split_text(timer.frames, best, assisted);
    if (!assisted && timer.life_lost)
        text += "  life lost";
    // The run is a best only when its movie holds it whole, from the entry.
    const bool whole = attempt.movie.buttons.size() == timer.frames;
    if (!assisted && !timer.life_lost && whole && (best == 0 || timer.frames < best) &&
        !keep_best(timer, bests, path)) {
        std::fprintf(stderr, "Couldn't save the best time to %s: check that the folder can be written.\n",
                     path.c_str());
        text += "  not saved";
    }
    show_toast(text.c_str(), SDL_GetTicks());
}

} // namespace

void keep_personal_bests(bool on) { keeping = on; }

void attempt_before_frame(const LevelTimer& timer)
{
    if (!keeping || !timer.running)
        return;
    if (timer.frames == 0) {
        attempt.recording = true;
        Movie& m = attempt.movie;
        m.cartridge = rom_image.mark;
        m.rules = attempt.rules = current_rules();
        take_movie_state(m.state);
        m.buttons.clear();
        m.events.clear();
    }
    if (!attempt.recording)
        return;
    add_movie_frame(attempt.movie, attempt.rules, current_rules(), console->pad1_buttons);
    // A run longer than any movie holds is timed, never kept.
    attempt.recording = !movie_is_full(attempt.movie);
}

void attempt_after_frame(const LevelTimer& timer)
{
    if (!keeping || !timer.ended)
        return;
    judge(timer);
    attempt.recording = false;
    attempt.movie = Movie{};
}
