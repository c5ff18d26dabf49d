#include "frontend/state/movie_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr char FORMAT_NAME[] = "pimbly-movie";
// The letter of each bit of the NES button byte, bit 0 first.
constexpr char BUTTON_LETTERS[9] = "ABsSUDLR";
constexpr size_t STATE_BYTES_PER_LINE = 64;
constexpr int WIDTHS[4] = {256, 384, 432, 560};

void add(std::string& out, const char* format, auto... values)
{
    char line[192];
    snprintf(line, sizeof line, format, values...);
    out += line;
}

const char* on_off(bool on) { return on ? "on" : "off"; }

void add_rules(std::string& out, const GameRules& r)
{
    char warp[8] = "off";
    if (r.warp >= 0)
        snprintf(warp, sizeof warp, "%d", r.warp);
    add(out, "rules lives=%s health=%s warp=%s flicker=%s width=%d\n", on_off(r.infinite_lives),
        on_off(r.infinite_health), warp, r.no_flicker ? "removed" : "original", r.picture_width);
}

void add_event(std::string& out, const MovieEvent& e)
{
    switch (e.kind) {
    case MovieEventKind::rules: add_rules(out, e.rules); break;
    case MovieEventKind::quibs: out += "quibs\n"; break;
    case MovieEventKind::reset: out += "reset\n"; break;
    }
}

void add_inputs(std::string& out, uint32_t frames, uint8_t buttons)
{
    char letters[9] = "";
    int n = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (buttons & (1 << bit))
            letters[n++] = BUTTON_LETTERS[bit];
    add(out, n ? "%u %s\n" : "%u\n", unsigned(frames), letters);
}

// Reading: one line at a time, as words.
struct Line {
    int number = 0;
    std::vector<std::string> words;
};

std::vector<std::string> split_words(const char* at, const char* end)
{
    std::vector<std::string> words;
    while (at < end) {
        while (at < end && (*at == ' ' || *at == '\t' || *at == '\r'))
            ++at;
        const char* start = at;
        while (at < end && *at != ' ' && *at != '\t' && *at != '\r')
            ++at;
        if (at > start)
            words.emplace_back(start, at);
    }
    return words;
}

// Digits only, in the given base, no larger than `max`.
bool parse_number(const std::string& text, int base, uint64_t max, uint64_t& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : base == 16 && c >= 'A' && c <= 'F'   ? c - 'A' + 10
                                                                                        : -1;
        if (digit < 0 || value > (max - uint64_t(digit)) / uint64_t(base))
            return false;
        value = value * uint64_t(base) + uint64_t(digit);
    }
    return true;
}

class Reader {
public:
    Reader(Movie& movie, std::string& error) : movie_(movie), error_(error) {}

    bool read(const char* text, size_t size)
    {
        std::vector<Line> lines;
        const char* at = text;
        const char* end = text + size;
        int number = 0;
        while (at < end) {
            const char* stop = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
            if (!stop)
                stop = end;
            Line line{++number, split_words(at, stop)};
            if (!line.words.empty() && line.words[0][0] != '#')
                lines.push_back(std::move(line));
            at = stop + 1;
        }
        last_line_ = number;
        size_t i = 0;
        auto next = [&]() -> const Line* { return i < lines.size() ? &lines[i++] : nullptr; };

        if (!header(next()) || !cartridge(next()) || !start_rules(next()) || !start(next()))
            return false;
        const Line* line = next();
        if (starts_with_state_) {
            while (line && line->words[0] == "state") {
                if (!state_line(*line))
                    return false;
                line = next();
            }
            if (movie_.state.size() != MOVIE_STATE_SIZE)
                return fail(line ? line->number : last_line_ + 1, "the start state is %zu bytes, not %zu",
                            movie_.state.size(), MOVIE_STATE_SIZE);
        }
        for (; line; line = next()) {
            if (line->words[0] == "end")
                return end_line(*line) && nothing_after(next());
            if (!body_line(*line))
                return false;
        }
        return fail(last_line_ + 1, "the movie stops before its end line");
    }

private:
    Movie& movie_;
    std::string& error_;
    int last_line_ = 0; // the text's last line; what is missing belongs after it
    bool starts_with_state_ = false;

    bool fail(int line, const char* format, auto... values)
    {
        char text[160];
        snprintf(text, sizeof text, format, values...);
        error_ = "line " + std::to_string(line) + ": " + text;
        return false;
    }

    bool missing(const Line* line, const char* what)
    {
        return fail(line ? line->number : last_line_ + 1, "expected %s", what);
    }

    bool header(const Line* line)
    {
        if (!line || line->words[0] != FORMAT_NAME || line->words.size() != 2)
            return fail(line ? line->number : last_line_ + 1, "this is not a Pimbly movie (it must begin with \"%s %d\")",
                        FORMAT_NAME, MOVIE_VERSION);
        if (line->words[1] != std::to_string(MOVIE_VERSION))
            return fail(line->number, "movie version %s; this player reads version %d", line->words[1].c_str(),
                        MOVIE_VERSION);
        return true;
    }

    bool cartridge(const Line* line)
    {
        uint64_t mark = 0;
        if (!line || line->words[0] != "cartridge" || line->words.size() != 2 ||
            !parse_number(line->words[1], 16, UINT32_MAX, mark))
            return missing(line, "\"cartridge\" and the cartridge's mark in hex");
        movie_.cartridge = uint32_t(mark);
        return true;
    }

    bool rules(const Line& line, GameRules& rules)
    {
        if (line.words.size() != 6)
            return fail(line.number, "a rules line has lives, health, warp, flicker and width");
        bool seen[5] = {};
        for (size_t w = 1; w < line.words.size(); ++w) {
            const std::string& word = line.words[w];
            size_t equals = word.find('=');
            const std::string key = word.substr(0, equals);
            const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
            static const char* const KEYS[5] = {"lives", "health", "warp", "flicker", "width"};
            int k = 0;
            while (k < 5 && key != KEYS[k])
                ++k;
            if (k == 5 || seen[k])
                return fail(line.number, "unknown or repeated rule \"%s\"", key.c_str());
            seen[k] = true;
            uint64_t n = 0;
            bool ok = true;
            switch (k) {
            case 0:
            case 1: {
                ok = value == "on" || value == "off";
                (k == 0 ? rules.infinite_lives : rules.infinite_health) = value == "on";
                break;
            }
            case 2:
                ok = value == "off" || parse_number(value, 10, 255, n);
                rules.warp = value == "off" ? -1 : int(n);
                break;
            case 3:
                ok = value == "removed" || value == "original";
                rules.no_flicker = value == "removed";
                break;
            default:
                ok = parse_number(value, 10, 560, n) &&
                     (n == uint64_t(WIDTHS[0]) || n == uint64_t(WIDTHS[1]) || n == uint64_t(WIDTHS[2]) ||
                      n == uint64_t(WIDTHS[3]));
                rules.picture_width = int(n);
                break;
            }
            if (!ok)
                return fail(line.number, "bad value for the rule \"%s\"", key.c_str());
        }
        return true;
    }

    bool start_rules(const Line* line)
    {
        if (!line || line->words[0] != "rules")
            return missing(line, "the rules line");
        return rules(*line, movie_.rules);
    }

    bool start(const Line* line)
    {
        if (line && line->words.size() == 2 && line->words[0] == "start") {
            if (line->words[1] == "power-on")
                return true;
            if (line->words[1] == "state") {
                starts_with_state_ = true;
                return true;
            }
        }
        return missing(line, "\"start power-on\" or \"start state\"");
    }

    bool state_line(const Line& line)
    {
        const std::string& hex = line.words.size() == 2 ? line.words[1] : std::string();
        if (hex.empty() || hex.size() % 2 != 0 || movie_.state.size() + hex.size() / 2 > MOVIE_STATE_SIZE)
            return fail(line.number, "a state line holds pairs of hex digits, %zu bytes in all", MOVIE_STATE_SIZE);
        for (size_t c = 0; c < hex.size(); c += 2) {
            uint64_t byte = 0;
            if (!parse_number(hex.substr(c, 2), 16, 255, byte))
                return fail(line.number, "\"%c%c\" is no hex byte", hex[c], hex[c + 1]);
            movie_.state.push_back(uint8_t(byte));
        }
        return true;
    }

    bool body_line(const Line& line)
    {
        const std::string& first = line.words[0];
        const uint32_t frame = uint32_t(movie_.buttons.size());
        if (first == "rules") {
            MovieEvent event{frame, MovieEventKind::rules, {}};
            if (!rules(line, event.rules))
                return false;
            movie_.events.push_back(event);
            return true;
        }
        if ((first == "quibs" || first == "reset") && line.words.size() == 1) {
            movie_.events.push_back({frame, first == "quibs" ? MovieEventKind::quibs : MovieEventKind::reset, {}});
            return true;
        }
        uint64_t frames = 0;
        if (!parse_number(first, 10, MOVIE_MAX_FRAMES, frames))
            return fail(line.number, "expected \"<frames> [buttons]\", a rules line, quibs, reset or end");
        if (line.words.size() > 2)
            return fail(line.number, "the buttons are one word, like \"AR\"");
        if (frames > MOVIE_MAX_FRAMES - movie_.buttons.size())
            return fail(line.number, "the movie is longer than %u frames", unsigned(MOVIE_MAX_FRAMES));
        uint8_t buttons = 0;
        if (line.words.size() == 2) {
            for (char c : line.words[1]) {
                const char* letter = c ? std::strchr(BUTTON_LETTERS, c) : nullptr;
                if (!letter)
                    return fail(line.number, "unknown button '%c' (the buttons are A B S s U D L R)", c);
                buttons |= uint8_t(1 << (letter - BUTTON_LETTERS));
            }
        }
        movie_.buttons.insert(movie_.buttons.end(), size_t(frames), buttons);
        return true;
    }

    bool end_line(const Line& line)
    {
        uint64_t frames = 0, checksum = 0;
        if (line.words.size() != 3 || !parse_number(line.words[1], 10, MOVIE_MAX_FRAMES, frames) ||
            line.words[2].size() != 16 || !parse_number(line.words[2], 16, UINT64_MAX, checksum))
            return fail(line.number, "expected \"end <frames> <checksum>\" with 16 hex digits");
        if (frames != movie_.buttons.size())
            return fail(line.number, "the end line says %u frames, the inputs hold %zu", unsigned(frames),
                        movie_.buttons.size());
        movie_.checksum = checksum;
        return true;
    }

    bool nothing_after(const Line* line)
    {
        return !line || fail(line->number, "nothing may follow the end line");
    }
};

} // namespace

std::string movie_text(const Movie& m)
{
    std::string out;
    add(out, "%s %d\n", FORMAT_NAME, MOVIE_VERSION);
    add(out, "cartridge %08x\n", unsigned(m.cartridge));
    add_rules(out, m.rules);
    out += m.state.empty() ? "start power-on\n" : "start state\n";
    for (size_t at = 0; at < m.state.size(); at += STATE_BYTES_PER_LINE) {
        out += "state ";
        for (size_t i = at; i < m.state.size() && i < at + STATE_BYTES_PER_LINE; ++i)
            add(out, "%02x", unsigned(m.state[i]));
        out += '\n';
    }

    size_t next_event = 0;
    const uint32_t frames = uint32_t(m.buttons.size());
    for (uint32_t f = 0; f <= frames;) {
        while (next_event < m.events.size() && m.events[next_event].frame <= f)
            add_event(out, m.events[next_event++]);
        if (f == frames)
            break;
        // A run of equal buttons ends at a change or at the next event.
        const uint32_t stop = next_event < m.events.size() ? std::min(m.events[next_event].frame, frames) : frames;
        uint32_t run = f + 1;
        while (run < stop && m.buttons[run] == m.buttons[f])
            ++run;
        add_inputs(out, run - f, m.buttons[f]);
        f = run;
    }
    add(out, "end %u %016llx\n", unsigned(frames), static_cast<unsigned long long>(m.checksum));
    return out;
}

bool read_movie_text(const char* text, size_t size, Movie& movie, std::string& error)
{
    movie = Movie{};
    return Reader(movie, error).read(text, size);
}
