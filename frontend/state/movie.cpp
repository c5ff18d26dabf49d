#include "frontend/state/movie.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "audio/apu.h"
#include "core/file_replace.h"
#include "core/ppu.h"
#include "core/process_state.h"
#include "frontend/shell/console_start.h"
#include "frontend/shell/regular_file.h"
#include "frontend/state/dated_name.h"
#include "frontend/shell/file_faults.h"
#include "frontend/shell/output_check.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "game/quibs_cheat.h"
#include "game/rom_patches.h"
#include "frontend/ui/toast.h"

namespace {

// A movie file larger than this is not one this player wrote or could play:
// the embedded state takes about 170 kB, ten hours of inputs a few MB.
constexpr long MAX_FILE_SIZE = 64L << 20;

struct Recorder {
    std::string path;                 // the file named for it; empty: a name of its own in the saves folder
    time_t started = 0;               // when it began, for that name
    Movie movie;
    GameRules rules;                  // as the movie has them after its last event
    std::vector<uint64_t> end_cycles; // the CPU cycle count after each frame, to find a rewound frame
};

struct Player {
    Movie movie;
    uint32_t frame = 0;      // frames played
    size_t next_event = 0;
    GameRules rules;         // the movie's, in force
    GameRules player_rules;  // the player's own, given back at the end
};

MovieMode mode = MovieMode::off;
MovieResult result = MovieResult::none;
Recorder recorder;
// A recording that ended but could not be saved: it is kept, whole, until a
// save of it succeeds (F7 tries again, and so does the end of the run).
bool held = false;
std::string saved_as; // where the last recording was saved
Player player;
Console image; // a copy-out image in the making, or a stored one on its way in

void toast(const char* text) { show_toast(text, SDL_GetTicks()); }

void apply_rules(const GameRules& r)
{
    cheats.infinite_lives = r.infinite_lives;
    cheats.infinite_health = r.infinite_health;
    apply_rom_rules(r);
    ppu_set_no_flicker(console, r.no_flicker);
}

// The recording starts over here: from power-on, or from a copy of the
// machine as it is now.
void restart_recording_here(bool power_on)
{
    Movie& m = recorder.movie;
    m.rules = recorder.rules = current_rules();
    m.state.clear();
    if (!power_on)
        take_movie_state(m.state);
    m.buttons.clear();
    m.events.clear();
    recorder.end_cycles.clear();
}

// The rules after the movie's last event.
GameRules rules_at_end(const Movie& m)
{
    GameRules r = m.rules;
    for (const MovieEvent& e : m.events)
        if (e.kind == MovieEventKind::rules)
            r = e.rules;
    return r;
}

void do_event(const MovieEvent& e)
{
    switch (e.kind) {
    case MovieEventKind::rules: player.rules = e.rules; break;
    case MovieEventKind::quibs: give_99_quibs(console); break;
    case MovieEventKind::reset:
        // The image is the one the console already runs, so this cannot fail.
        start_console();
        break;
    }
}

void play_events_up_to(uint32_t frame)
{
    while (player.next_event < player.movie.events.size() && player.movie.events[player.next_event].frame <= frame)
        do_event(player.movie.events[player.next_event++]);
    apply_rules(player.rules);
}

// Playback is over: the player's own rules and input again.
void give_back_player_rules()
{
    GameRules own = player.player_rules;
    own.picture_width = settings.picture_width; // the aspect may have changed meanwhile
    apply_rules(own);
    mode = MovieMode::off;
}

void finish_playback()
{
    play_events_up_to(player.frame);
    const bool in_sync = console_checksum(console) == player.movie.checksum;
    result = in_sync ? MovieResult::in_sync : MovieResult::out_of_sync;
    fprintf(stderr, "movie: %s at frame %u\n", in_sync ? "in sync" : "out of sync", unsigned(player.frame));
    give_back_player_rules();
    // The window says what the headless run prints.
    char text[64];
    if (in_sync)
        snprintf(text, sizeof text, "Movie ended - in sync");
    else
        snprintf(text, sizeof text, "Movie ended - out of sync at frame %u", unsigned(player.frame));
    toast(text);
}

// A run that ends through exit() rather than the way back from the main loop,
// such as Xlib ending it when the display goes away, still keeps its recording.
void save_recording_at_exit() { finish_recording(); }


// "movie-YYYYMMDD-HHMMSS.pmv" in the saves folder, for a recording begun at
// `started`; when that name is taken, "-2", "-3" and so on before ".pmv", so
// that no recording ever replaces another.
std::string free_movie_name(time_t started)
{
    const std::string folder = saves_folder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return dated_file_path(folder, "movie", ".pmv", started);
}

enum class Saved { as_named, elsewhere, not_saved };

// Writes the ended recording to its file. When that fails, a recording
// named on the command line goes into the saves folder under a name of its
// own instead; standard error says what happened and where it went.
Saved write_recording()
{
    const std::string text = movie_text(recorder.movie);
    const std::string target = recorder.path.empty() ? free_movie_name(recorder.started) : recorder.path;
    if (replace_file(target.c_str(), text.data(), text.size())) {
        saved_as = target;
        return Saved::as_named;
    }
    const std::string fault = write_fault(target.c_str(), errno);
    if (!recorder.path.empty()) {
        const std::string fallback = free_movie_name(recorder.started);
        if (replace_file(fallback.c_str(), text.data(), text.size())) {
            fprintf(stderr, "Couldn't save the movie to %s: %s. Saved it as %s instead.\n", target.c_str(),
                    fault.c_str(), fallback.c_str());
            saved_as = fallback;
            return Saved::elsewhere;
        }
    }
    fprintf(stderr, "Couldn't save the movie to %s: %s.\n", target.c_str(), fault.c_str());
    return Saved::not_saved;
}

// Saves the ended or held recording; kept held when it could not be.
Saved save_recording()
{
    const Saved saved = write_recording();
    held = saved == Saved::not_saved;
    return saved;
}

// The toast for a recording's end.
const char* saved_toast(Saved saved)
{
    static std::string text;
    switch (saved) {
    case Saved::as_named: return "Movie saved";
    case Saved::elsewhere:
        text = "Movie saved as saves/" + std::filesystem::path(saved_as).filename().string();
        return text.c_str();
    case Saved::not_saved: return "Couldn't save movie - F7 to try again";
    }
    return "";
}

// Ends the recording at the machine as it is now and saves it.
Saved end_recording()
{
    mode = MovieMode::off;
    recorder.movie.checksum = console_checksum(console);
    return save_recording();
}


// A movie that cannot grow further is ended rather than cut short.
void end_recording_if_full()
{
    if (mode == MovieMode::recording && movie_is_full(recorder.movie))
        toast(saved_toast(end_recording()));
}

} // namespace

MovieMode movie_mode() { return mode; }

MovieResult movie_result() { return result; }

uint32_t recorded_frames() { return mode == MovieMode::recording ? uint32_t(recorder.movie.buttons.size()) : 0; }

GameRules current_rules()
{
    GameRules r;
    r.infinite_lives = cheats.infinite_lives;
    r.infinite_health = cheats.infinite_health;
    r.warp = warp_patch_level(rom_image.prg, rom_image.prg_size);
    r.no_flicker = ppu_no_flicker(console);
    r.picture_width = settings.picture_width;
    return r;
}

void apply_rom_rules(const GameRules& r)
{
    if (r.warp < 0)
        remove_warp_patch(rom_image.prg, rom_image.prg_size);
    else
        apply_warp_patch(rom_image.prg, rom_image.prg_size, r.warp);
    apply_spawn_patch(rom_image.prg, rom_image.prg_size, r.picture_width);
}

void take_movie_state(std::vector<uint8_t>& state)
{
    state.resize(MOVIE_STATE_SIZE);
    copy_out(console, &image);
    std::memcpy(state.data(), &image, CONSOLE_SIZE);
    // The process addresses in the audio record mean nothing in another run.
    ApuState audio = machine.audio.apu;
    audio.sample_buffer = nullptr;
    audio.dmc_reader = nullptr;
    std::memcpy(state.data() + CONSOLE_SIZE, &audio, APU_STATE_SIZE);
}

void put_movie_state(Machine& m, const std::vector<uint8_t>& state)
{
    std::memcpy(&image, state.data(), CONSOLE_SIZE);
    copy_in(m.console, &image);
    apu_restore(m.audio, state.data() + CONSOLE_SIZE, m.console->cycles);
}

void add_movie_frame(Movie& m, GameRules& rules, const GameRules& now, uint8_t buttons)
{
    if (!(now == rules)) {
        m.events.push_back({uint32_t(m.buttons.size()), MovieEventKind::rules, now});
        rules = now;
    }
    m.buttons.push_back(buttons);
}

bool read_movie(const char* path, Movie& movie, std::string& error, int* refused_at)
{
    FILE* f = open_regular_file(path);
    struct stat st {};
    if (!f || fstat(fileno(f), &st) != 0 || st.st_size > MAX_FILE_SIZE) {
        if (f)
            fclose(f);
        const ReadFault fault = read_fault(path);
        error = std::string("Couldn't read the movie ") + path + ": " +
                (fault != ReadFault::none ? read_fault_text(fault)
                                          : "it is larger than " + std::to_string(MAX_FILE_SIZE >> 20) +
                                                " MB, more than any movie holds");
        return false;
    }
    const bool parsed = read_movie_file(f, movie, error, refused_at);
    const bool read = !ferror(f);
    fclose(f);
    if (!read)
        error = std::string("Couldn't read the movie ") + path;
    else if (!parsed)
        error = std::string(path) + ", " + error;
    return read && parsed;
}

uint64_t console_checksum(const Console* c)
{
    copy_out(c, &image);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&image);
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < CONSOLE_SIZE; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

void start_recording(const char* path, bool power_on)
{
    static const bool saved_at_exit = std::atexit(save_recording_at_exit) == 0;
    (void)saved_at_exit;
    recorder = Recorder{};
    recorder.path = path ? path : "";
    recorder.started = time(nullptr);
    recorder.movie.cartridge = rom_image.mark;
    held = false;
    restart_recording_here(power_on);
    mode = MovieMode::recording;
}

bool stop_recording() { return mode == MovieMode::recording && end_recording() != Saved::not_saved; }

bool finish_recording()
{
    if (mode == MovieMode::recording)
        return end_recording() == Saved::as_named;
    return !held || save_recording() == Saved::as_named;
}

const std::string& movie_saved_as() { return saved_as; }

void toggle_recording()
{
    if (mode == MovieMode::playing)
        return;
    if (mode == MovieMode::recording || held) {
        toast(saved_toast(mode == MovieMode::recording ? end_recording() : save_recording()));
        return;
    }
    // The name is chosen as the movie is saved; whether the folder takes
    // files is found out now, before anything is played.
    const std::string trouble = write_refusal(free_movie_name(time(nullptr)));
    if (!trouble.empty()) {
        fprintf(stderr, "%s\n", trouble.c_str());
        toast("Can't record - the saves folder can't be written");
        return;
    }
    start_recording(nullptr, false);
    toast("Recording movie");
}

const char* end_movie_before_load()
{
    if (mode == MovieMode::playing) {
        // Cut short, so neither in sync nor out of it.
        give_back_player_rules();
        return "Movie ended";
    }
    if (mode != MovieMode::recording)
        return nullptr;
    return saved_toast(end_recording());
}

void note_movie_action(MovieEventKind kind)
{
    if (mode == MovieMode::recording) {
        recorder.movie.events.push_back({uint32_t(recorder.movie.buttons.size()), kind, {}});
        end_recording_if_full();
    }
}

void movie_before_frame()
{
    if (mode == MovieMode::recording) {
        add_movie_frame(recorder.movie, recorder.rules, current_rules(), console->pad1_buttons);
    } else if (mode == MovieMode::playing) {
        play_events_up_to(player.frame);
        console->pad1_buttons = player.movie.buttons[player.frame];
    }
}

void movie_after_frame()
{
    if (mode == MovieMode::recording) {
        recorder.end_cycles.push_back(console->cycles);
        end_recording_if_full();
    } else if (mode == MovieMode::playing && ++player.frame == player.movie.buttons.size()) {
        finish_playback();
    }
}

void movie_rewound()
{
    if (mode != MovieMode::recording)
        return;
    // The frame shown is the last one whose end the machine is at now.
    size_t kept = recorder.end_cycles.size();
    while (kept > 0 && recorder.end_cycles[kept - 1] != console->cycles)
        --kept;
    if (kept == 0) {
        restart_recording_here(false);
        return;
    }
    Movie& m = recorder.movie;
    m.buttons.resize(kept);
    recorder.end_cycles.resize(kept);
    // What happened after the frame shown happened in the future rewound over.
    while (!m.events.empty() && m.events.back().frame >= kept)
        m.events.pop_back();
    recorder.rules = rules_at_end(m);
}

bool play_movie(const char* path, std::string& error, int* refused_at)
{
    Movie movie;
    if (!read_movie(path, movie, error, refused_at))
        return false;
    if (movie.cartridge != rom_image.mark) {
        char text_error[160];
        snprintf(text_error, sizeof text_error,
                 "%s was made on another cartridge (mark %08x; this one is %08x)", path, unsigned(movie.cartridge),
                 unsigned(rom_image.mark));
        error = text_error;
        return false;
    }
    if (mode == MovieMode::recording)
        stop_recording();

    player = Player{};
    player.player_rules = current_rules();
    player.rules = movie.rules;
    player.movie = std::move(movie);
    if (player.movie.state.empty()) {
        start_console();
    } else {
        put_movie_state(machine, player.movie.state);
        apply_audio_settings(settings);
        note_state_jump(machine.knowledge.level_timer);
    }
    result = MovieResult::none;
    mode = MovieMode::playing;
    if (player.movie.buttons.empty())
        finish_playback();
    return true;
}

uint32_t movie_length() { return mode == MovieMode::playing ? uint32_t(player.movie.buttons.size()) : 0; }
