/*
 * Writes a Movie as lines of text and reads it back. movie_text builds the text in one pass,
 * merging the per-frame buttons with the events by frame number. The two reading functions only
 * cut their input into lines and hand them to one Reader, which remembers what kind of line may
 * come next and fills the caller's Movie as it goes. They call finish after the last line, since
 * only then is a missing end line known. A refused text can leave the Movie partly filled.
 */
#include "frontend/state/movie_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr char FORMAT_NAME[] = "pimbly-movie";
// The letter of each bit of the NES button byte, bit 0 first.
constexpr char BUTTON_LETTERS[9] = "ABsSUDLR";
constexpr size_t STATE_BYTES_PER_LINE = 64;
constexpr int WIDTHS[4] = {256, 384, 432, 560};

void add(std::string& out, const char* format, auto... values)
{
    // snprintf cuts off whatever does not fit, so one call can add at most 191 characters.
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
    // These words must match the ones Reader::rules accepts, or a written movie could not be read
    // back.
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
    // Zero-filled and one longer than the eight buttons, so the text stays terminated even with
    // every button down. Bits are taken from 0 up: 0x81 has bits 0 and 7 and gives "AR".
    char letters[9] = "";
    int n = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (buttons & (1 << bit))
            letters[n++] = BUTTON_LETTERS[bit];
    add(out, n ? "%u %s\n" : "%u\n", unsigned(frames), letters);
}

// Reading: one line at a time, as words. The longest line of the format has
// six words; the rest are counted, not kept.
struct Words {
    static constexpr size_t KEPT = 6;
    std::string_view kept[KEPT];
    size_t count = 0;

    size_t size() const { return count; }
    std::string_view operator[](size_t i) const { return kept[i]; }
};

Words split_words(const char* at, const char* end)
{
    Words words;
    while (at < end) {
        while (at < end && (*at == ' ' || *at == '\t' || *at == '\r'))
            ++at;
        const char* start = at;
        while (at < end && *at != ' ' && *at != '\t' && *at != '\r')
            ++at;
        if (at > start) {
            // A word past the sixth is only counted, so callers must check the size before they
            // index. The views point into the caller's line and last no longer than it.
            if (words.count < Words::KEPT)
                words.kept[words.count] = std::string_view(start, size_t(at - start));
            ++words.count;
        }
    }
    return words;
}

// Digits only, in the given base, no larger than `max`.
bool parse_number(std::string_view text, int base, uint64_t max, uint64_t& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : base == 16 && c >= 'A' && c <= 'F'   ? c - 'A' + 10
                                                                                        : -1;
        // Tested before multiplying, so value can neither pass max nor wrap. With base 10 and max
        // 255, "256" reaches value 25 and digit 6: (255 - 6) / 10 is 24, and 25 is over it. For
        // "255" the bound is 25, which passes. max must be at least as large as a digit, or the
        // subtraction would wrap.
        if (digit < 0 || value > (max - uint64_t(digit)) / uint64_t(base))
            return false;
        value = value * uint64_t(base) + uint64_t(digit);
    }
    return true;
}

// Takes the text a line at a time, in order, and knows from the lines so far
// which one comes next. A missing line belongs after the text's last one.
class Reader {
public:
    // The movie must start out empty because state, buttons and events are appended to, and their
    // sizes serve as running totals.
    Reader(Movie& movie, std::string& error) : movie_(movie), error_(error) { movie_ = Movie{}; }

    // One line, without its '\n'. False once the text is refused.
    bool line(const char* at, size_t length)
    {
        // Blank and comment lines count too, so messages give the line number an editor shows.
        ++number_;
        if (length > MOVIE_MAX_LINE)
            return fail(number_, "the line is longer than %zu characters", MOVIE_MAX_LINE);
        const Words words = split_words(at, at + length);
        // The size test comes first because words[0] is set only when a word was found. Looking at
        // the first word lets an indented '#' line be skipped too.
        if (words.size() == 0 || words[0][0] == '#')
            return true;
        // A handler that refuses a line sets the error and returns false, and && then keeps next_
        // from moving on.
        switch (next_) {
        case Next::header: return header(&words) && advance(Next::cartridge);
        case Next::cartridge: return cartridge(&words) && advance(Next::rules);
        case Next::rules: return start_rules(&words) && advance(Next::start);
        case Next::start: return start(&words);
        case Next::state:
            if (words[0] == "state")
                return state_line(words);
            // The first line of another kind closes the state block. Once the byte count is right,
            // the same line is handled as the first of the body, so it is not lost.
            if (!state_complete(&words))
                return false;
            next_ = Next::body;
            [[fallthrough]];
        case Next::body:
            if (words[0] == "end")
                return end_line(words) && advance(Next::nothing);
            return body_line(words);
        case Next::nothing: return fail(number_, "nothing may follow the end line");
        }
        return false;
    }

    // The text ends after the lines given.
    bool finish()
    {
        // Given null, each of these handlers refuses and says what it expected, so the text is
        // accepted only when the end line has been read.
        switch (next_) {
        case Next::header: return header(nullptr);
        case Next::cartridge: return cartridge(nullptr);
        case Next::rules: return start_rules(nullptr);
        case Next::start: return start(nullptr);
        case Next::state:
            if (!state_complete(nullptr))
                return false;
            [[fallthrough]];
        case Next::body: return fail(number_ + 1, "the movie stops before its end line");
        case Next::nothing: return true;
        }
        return false;
    }

private:
    enum class Next { header, cartridge, rules, start, state, body, nothing };

    Movie& movie_;
    std::string& error_;
    int number_ = 0; // lines so far
    Next next_ = Next::header;

    bool advance(Next next)
    {
        next_ = next;
        return true;
    }

    // The number of `words`' line, or of the line after the text for none.
    int at(const Words* words) const { return words ? number_ : number_ + 1; }

    bool fail(int line, const char* format, auto... values)
    {
        char text[160];
        // Without values the message goes through "%s", so a percent sign in it would be printed
        // as it stands.
        if constexpr (sizeof...(values) == 0)
            snprintf(text, sizeof text, "%s", format);
        else
            snprintf(text, sizeof text, format, values...);
        error_ = "line " + std::to_string(line) + ": " + text;
        return false;
    }

    bool missing(const Words* words, const char* what) { return fail(at(words), "expected %s", what); }

    bool header(const Words* words)
    {
        if (!words || (*words)[0] != FORMAT_NAME || words->size() != 2)
            return fail(at(words), "this is not a Pimbly movie (it must begin with \"%s %d\")", FORMAT_NAME,
                        MOVIE_VERSION);
        const std::string_view version = (*words)[1];
        // Compared as text, so only the exact spelling passes: "01" is refused although it equals
        // 1 as a number.
        if (version != std::to_string(MOVIE_VERSION))
            return fail(number_, "movie version %.*s; this player reads version %d", int(version.size()),
                        version.data(), MOVIE_VERSION);
        return true;
    }

    bool cartridge(const Words* words)
    {
        uint64_t mark = 0;
        if (!words || (*words)[0] != "cartridge" || words->size() != 2 ||
            !parse_number((*words)[1], 16, UINT32_MAX, mark))
            return missing(words, "\"cartridge\" and the cartridge's mark in hex");
        movie_.cartridge = uint32_t(mark);
        return true;
    }

    bool rules(const Words& words, GameRules& rules)
    {
        // Six words are the name and five rules. As an unknown or repeated key is refused below,
        // getting through the loop means that each of the five was given once, in whatever order.
        if (words.size() != 6)
            return fail(number_, "a rules line has lives, health, warp, flicker and width");
        bool seen[5] = {};
        for (size_t w = 1; w < words.size(); ++w) {
            const std::string_view word = words[w];
            const size_t equals = word.find('=');
            const std::string_view key = word.substr(0, equals);
            const std::string_view value = equals == std::string_view::npos ? "" : word.substr(equals + 1);
            static const char* const KEYS[5] = {"lives", "health", "warp", "flicker", "width"};
            int k = 0;
            while (k < 5 && key != KEYS[k])
                ++k;
            if (k == 5 || seen[k])
                return fail(number_, "unknown or repeated rule \"%.*s\"", int(key.size()), key.data());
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
                // Level 0 is a valid warp, so off needs a value outside 0..255.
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
                return fail(number_, "bad value for the rule \"%.*s\"", int(key.size()), key.data());
        }
        return true;
    }

    bool start_rules(const Words* words)
    {
        if (!words || (*words)[0] != "rules")
            return missing(words, "the rules line");
        return rules(*words, movie_.rules);
    }

    bool start(const Words* words)
    {
        if (words && words->size() == 2 && (*words)[0] == "start") {
            // A power-on start goes straight to the body and leaves state empty, which is how
            // movie_text tells the two starts apart.
            if ((*words)[1] == "power-on")
                return advance(Next::body);
            if ((*words)[1] == "state")
                return advance(Next::state);
        }
        return missing(words, "\"start power-on\" or \"start state\"");
    }

    bool state_line(const Words& words)
    {
        const std::string_view hex = words.size() == 2 ? words[1] : std::string_view();
        // The total is checked before a byte is added, so state never grows past MOVIE_STATE_SIZE.
        // One line may hold it all, or many may share it.
        if (hex.empty() || hex.size() % 2 != 0 || movie_.state.size() + hex.size() / 2 > MOVIE_STATE_SIZE)
            return fail(number_, "a state line holds pairs of hex digits, %zu bytes in all", MOVIE_STATE_SIZE);
        for (size_t c = 0; c < hex.size(); c += 2) {
            uint64_t byte = 0;
            if (!parse_number(hex.substr(c, 2), 16, 255, byte))
                return fail(number_, "\"%c%c\" is no hex byte", hex[c], hex[c + 1]);
            movie_.state.push_back(uint8_t(byte));
        }
        return true;
    }

    // The state lines have ended, at `words` or at the end of the text.
    bool state_complete(const Words* words)
    {
        // state_line already refuses too many bytes, so a mismatch here means too few, as when
        // "start state" is followed by no state line.
        if (movie_.state.size() != MOVIE_STATE_SIZE)
            return fail(at(words), "the start state is %zu bytes, not %zu", movie_.state.size(), MOVIE_STATE_SIZE);
        return true;
    }

    bool add_event(const MovieEvent& event)
    {
        if (movie_.events.size() >= MOVIE_MAX_EVENTS)
            return fail(number_, "the movie has more than %u rules, quibs and reset lines",
                        unsigned(MOVIE_MAX_EVENTS));
        movie_.events.push_back(event);
        return true;
    }

    bool body_line(const Words& words)
    {
        const std::string_view first = words[0];
        // The frames read so far are the event's place: after "60" and "1 S" it is 61, so the
        // event comes before frame 61, counted from 0. Because buttons only grows, events end up
        // sorted by frame, as movie_text needs.
        const uint32_t frame = uint32_t(movie_.buttons.size());
        if (first == "rules") {
            MovieEvent event{frame, MovieEventKind::rules, {}};
            return rules(words, event.rules) && add_event(event);
        }
        if ((first == "quibs" || first == "reset") && words.size() == 1)
            return add_event({frame, first == "quibs" ? MovieEventKind::quibs : MovieEventKind::reset, {}});
        uint64_t frames = 0;
        if (!parse_number(first, 10, MOVIE_MAX_FRAMES, frames))
            return fail(number_, "expected \"<frames> [buttons]\", a rules line, quibs, reset or end");
        if (words.size() > 2)
            return fail(number_, "the buttons are one word, like \"AR\"");
        // buttons never exceeds the limit, so the subtraction cannot wrap. With 2,159,990 frames
        // held, 10 more are taken and 11 refused. A count of 0 is allowed and adds nothing.
        if (frames > MOVIE_MAX_FRAMES - movie_.buttons.size())
            return fail(number_, "the movie is longer than %u frames", unsigned(MOVIE_MAX_FRAMES));
        uint8_t buttons = 0;
        if (words.size() == 2) {
            for (char c : words[1]) {
                // strchr would find the terminator for a zero character and so give bit 8, which
                // is why that is ruled out first. "AR" gives 1 | 128 = 0x81; a repeated letter
                // changes nothing.
                const char* letter = c ? std::strchr(BUTTON_LETTERS, c) : nullptr;
                if (!letter)
                    return fail(number_, "unknown button '%c' (the buttons are A B S s U D L R)", c);
                buttons |= uint8_t(1 << (letter - BUTTON_LETTERS));
            }
        }
        movie_.buttons.insert(movie_.buttons.end(), size_t(frames), buttons);
        return true;
    }

    bool end_line(const Words& words)
    {
        uint64_t frames = 0, checksum = 0;
        // The length is checked separately because parse_number would also take a shorter
        // checksum, and a line cut off at its end would pass.
        if (words.size() != 3 || !parse_number(words[1], 10, MOVIE_MAX_FRAMES, frames) || words[2].size() != 16 ||
            !parse_number(words[2], 16, UINT64_MAX, checksum))
            return fail(number_, "expected \"end <frames> <checksum>\" with 16 hex digits");
        // Whoever edits a run's length must change the end line too: runs of 60, 1 and 120 need
        // 181.
        if (frames != movie_.buttons.size())
            return fail(number_, "the end line says %u frames, the inputs hold %zu", unsigned(frames),
                        movie_.buttons.size());
        movie_.checksum = checksum;
        return true;
    }
};

} // namespace

// Writes the lines in the order Reader demands. The events must be sorted by frame, and one placed
// past the last frame would never be written.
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
    // f may equal frames so that events after the last input are still written before the end
    // line; the break then ends the loop.
    for (uint32_t f = 0; f <= frames;) {
        while (next_event < m.events.size() && m.events[next_event].frame <= f)
            add_event(out, m.events[next_event++]);
        if (f == frames)
            break;
        // A run of equal buttons ends at a change or at the next event.
        const uint32_t stop = next_event < m.events.size() ? std::min(m.events[next_event].frame, frames) : frames;
        // Events up to f are already written, so stop is above f and a run has at least one frame.
        // Five frames of A with an event at frame 3 become "3 A", the event, then "2 A".
        uint32_t run = f + 1;
        while (run < stop && m.buttons[run] == m.buttons[f])
            ++run;
        add_inputs(out, run - f, m.buttons[f]);
        f = run;
    }
    add(out, "end %u %016llx\n", unsigned(frames), static_cast<unsigned long long>(m.checksum));
    return out;
}

bool movie_is_full(const Movie& movie)
{
    // Reaching a limit counts as full, since one more frame or event would be refused on reading.
    return movie.buttons.size() >= MOVIE_MAX_FRAMES || movie.events.size() >= MOVIE_MAX_EVENTS;
}

bool read_movie_text(const char* text, size_t size, Movie& movie, std::string& error)
{
    Reader reader(movie, error);
    const char* end = text + size;
    for (const char* at = text; at < end;) {
        const char* stop = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        if (!stop)
            stop = end;
        if (!reader.line(at, size_t(stop - at)))
            return false;
        at = stop + 1;
    }
    // An empty text gets here without a single line and is refused for lacking its header.
    return reader.finish();
}

bool read_movie_file(FILE* file, Movie& movie, std::string& error)
{
    Reader reader(movie, error);
    // The line so far, kept to one character past the longest allowed so
    // that the reader sees it is too long.
    std::string line;
    char chunk[1 << 16];
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, file)) > 0;) {
        const char* end = chunk + got;
        for (const char* at = chunk; at < end;) {
            const char* stop = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
            // line holds at most MOVIE_MAX_LINE characters here, as the test after the inner loop
            // returns on more. The room left is therefore at least 1 and cannot wrap.
            line.append(at, std::min(size_t((stop ? stop : end) - at), MOVIE_MAX_LINE + 1 - line.size()));
            if (!stop)
                break;
            if (!reader.line(line.data(), line.size()))
                return false;
            line.clear();
            at = stop + 1;
        }
        // reader.line refuses this length, so this returns false with the error set, without
        // reading on to the '\n'.
        if (line.size() > MOVIE_MAX_LINE)
            return reader.line(line.data(), line.size());
    }
    // Text left over is a last line without '\n'. It must reach the reader before finish, or an
    // end line in it would be reported as missing.
    return (line.empty() || reader.line(line.data(), line.size())) && reader.finish();
}
