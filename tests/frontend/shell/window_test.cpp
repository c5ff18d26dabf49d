// The real program in a real X window: Xvfb gives it a display, xdotool
// presses keys, and Xlib reads the picture back and closes the window the way
// a window manager's close button does.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "frontend/input/touch_layout.h"
#include "present/palette.h"
#include "present/placement.h"
#include "present/program_icon.h"
#include "tests/support/installed_copy.h"
#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/test_game.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr uint8_t BACKDROP = 0x21;

// Shows a screen of one backdrop colour with the background layer on.
std::vector<uint8_t> backdrop_rom()
{
    RomSpec spec;
    auto image = build_rom(spec);
    put_code(image, spec, 0xE000,
             {
                 0xAD, 0x02, 0x20, // LDA $2002
                 0xA9, 0x3F,       // LDA #$3F
                 0x8D, 0x06, 0x20, // STA $2006
                 0xA9, 0x00,       // LDA #$00
                 0x8D, 0x06, 0x20, // STA $2006
                 0xA9, BACKDROP,   // LDA #backdrop
                 0x8D, 0x07, 0x20, // STA $2007
                 0xA9, 0x0A,       // LDA #$0A    background on, also in the left 8
                 0x8D, 0x01, 0x20, // STA $2001
                 0x4C, 0x17, 0xE0, // JMP here
             });
    set_vectors(image, spec, 0xE000);
    return image;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& dir,
            const fs::path& log)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (chdir(dir.c_str()) != 0)
        _exit(127);
    FILE* out = fopen(log.c_str(), "w");
    if (out) {
        dup2(fileno(out), 1);
        dup2(fileno(out), 2);
    }
    for (const std::string& e : env)
        putenv(strdup(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

template <typename Done> bool wait_for(Done done, std::chrono::milliseconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

// The viewable top-level window with this title. The name is compared as
// bytes: SDL's windows name themselves in UTF-8, which XFetchName refuses.
Window find_window(Display* display, const char* title)
{
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            XTextProperty name{};
            XWindowAttributes attributes{};
            if (XGetWMName(display, children[i], &name) && name.value) {
                // SDL may replace its first window while setting up the
                // renderer; only the one on screen counts.
                if (std::string(reinterpret_cast<char*>(name.value), name.nitems) == title &&
                    XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                    found = children[i];
                XFree(name.value);
            }
        }
        XFree(children);
    }
    return found;
}

// A window found before it is mapped refuses to be read; that is not fatal,
// the test simply asks again.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

bool installed(const char* program)
{
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// The whole window's pixels, 0x00RRGGBB, row by row; empty when it cannot be read.
std::vector<uint32_t> grab(Display* display, Window window, int& width)
{
    XWindowAttributes attributes{};
    std::vector<uint32_t> pixels;
    width = 0;
    if (!XGetWindowAttributes(display, window, &attributes))
        return pixels;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    width = attributes.width;
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

// A display of its own for each test, with the player program and a ROM in
// a fresh folder; the program runs from there because the settings file lives
// beside it. Tests start the player, find its windows, and type into them.
class Window : public ::testing::Test {
protected:
    fs::path dir;
    std::string display_name;
    Display* display = nullptr;
    std::vector<std::string> env;

    void SetUp() override
    {
        ASSERT_TRUE(installed("Xvfb") && installed("xdotool")) << "run scripts/install-deps.sh";
        dir = make_temp_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::copy_file(PMB_PROGRAM, dir / "pimbly");
        write_file(dir / "pimbly.nes", backdrop_rom());

        // Xvfb picks a free display itself and tells its number through a
        // pipe, so test runs side by side never share a display.
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(pipe_ends[1]), "-screen", "0", "1280x1024x24",
                       "-nolisten", "tcp"},
                      {}, dir, dir / "xvfb.log");
        close(pipe_ends[1]);
        char number[16] = {};
        ssize_t got = read(pipe_ends[0], number, sizeof number - 1);
        close(pipe_ends[0]);
        ASSERT_GT(got, 0) << read_text(dir / "xvfb.log");
        display_name = ":" + std::to_string(atoi(number));
        XSetErrorHandler(ignore_x_errors);
        ASSERT_TRUE(wait_for([&] { return (display = XOpenDisplay(display_name.c_str())) != nullptr; }, 60s));
        env = {"DISPLAY=" + display_name, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
               "ASAN_OPTIONS=detect_leaks=0"};
    }

    void TearDown() override
    {
        for (pid_t pid : players_) {
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
        if (display)
            XCloseDisplay(display);
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
    }

    // The player with these arguments, its output going to `log` in the
    // folder; `program` runs another copy than the one in the folder.
    pid_t start_player(const std::vector<std::string>& args, const std::string& log, const fs::path& program = {})
    {
        std::vector<std::string> argv = {program.empty() ? (dir / "pimbly").string() : program.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_t pid = spawn(argv, env, dir, dir / log);
        players_.push_back(pid);
        return pid;
    }

    // The exit status once the player has ended, or -1 when it is still
    // running after a minute.
    int wait_for_exit(pid_t pid)
    {
        int status = -1;
        if (!wait_for([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60s))
            return -1;
        return status;
    }

    // Types keys into a window, as a user with that window focused would.
    bool press_keys(::Window window, const std::string& keys) { return keyboard(window, "key " + keys); }

    // An xdotool keyboard command ("keydown x", "keyup Right") for the window.
    bool keyboard(::Window window, const std::string& command)
    {
        std::string line = "DISPLAY=" + display_name + " xdotool windowfocus --sync " + std::to_string(window) + " " +
                           command;
        return std::system(line.c_str()) == 0;
    }

    // Whether the window is `w` x `h` and shows a `picture_width` x 240
    // picture of the backdrop colour where placement puts it for `fit`: the
    // backdrop inside the rectangle, up to two pixels from its edges, and
    // black bars outside it. `seen` tells what was found.
    bool shows_placed(::Window window, int w, int h, int picture_width, Fit fit, std::string& seen)
    {
        const uint32_t backdrop = BASE_PALETTE[BACKDROP];
        int width = 0;
        const std::vector<uint32_t> shot = grab(display, window, width);
        const int height = width ? int(shot.size()) / width : 0;
        seen = std::to_string(width) + "x" + std::to_string(height);
        if (width != w || height != h)
            return false;
        const SDL_Rect r = picture_placement(w, h, picture_width, fit);
        auto px = [&](int x, int y) { return shot[size_t(y) * size_t(width) + size_t(x)]; };
        const int right = r.x + r.w - 1, bottom = r.y + r.h - 1;
        std::vector<std::pair<int, int>> inside = {
            {r.x + 2, r.y + 2}, {right - 2, r.y + 2}, {r.x + 2, bottom - 2}, {right - 2, bottom - 2}, {w / 2, h / 2}};
        std::vector<std::pair<int, int>> outside;
        if (r.y >= 2)
            outside.insert(outside.end(), {{w / 2, r.y - 2}, {w / 2, bottom + 2}, {2, 0}, {w - 3, h - 1}});
        if (r.x >= 2)
            outside.insert(outside.end(), {{r.x - 2, h / 2}, {right + 2, h / 2}, {0, 2}, {w - 1, h - 3}});
        int wrong = 0;
        for (auto [x, y] : inside)
            wrong += px(x, y) != backdrop;
        for (auto [x, y] : outside)
            wrong += px(x, y) != 0;
        seen += " rect " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
                std::to_string(r.h) + ", " + std::to_string(wrong) + " places wrong";
        return wrong == 0;
    }

private:
    pid_t xvfb_ = -1;
    std::vector<pid_t> players_;
};

TEST_F(Window, ShowsThePictureChangesAspectWithF1AndQuitsWhenClosed)
{
    pid_t player = start_player({"--window-scale", "2"}, "player.log");
    ::Window window = 0;
    EXPECT_TRUE(wait_for([&] { return (window = find_window(display, "Pimbly")) != 0; }, 60s))
        << read_text(dir / "player.log");

    if (window) {
        // The backdrop colour fills the middle of the window once frames run.
        uint32_t expected = BASE_PALETTE[BACKDROP];
        XWindowAttributes attributes{};
        auto centre_colour = [&]() -> uint32_t {
            if (::Window shown = find_window(display, "Pimbly"))
                window = shown;
            XGetWindowAttributes(display, window, &attributes);
            XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
            if (!image)
                return 0;
            uint32_t pixel = uint32_t(XGetPixel(image, attributes.width / 2, attributes.height / 2)) & 0xFFFFFF;
            XDestroyImage(image);
            return pixel;
        };
        EXPECT_TRUE(wait_for([&] { return centre_colour() == expected; }, 60s))
            << std::hex << centre_colour() << " != " << expected << "\n" << read_text(dir / "player.log");
        EXPECT_EQ(attributes.width, 432 * 2);
        EXPECT_EQ(attributes.height, 240 * 2);

        // F1: the next aspect, written to the settings file and given to the window.
        EXPECT_TRUE(press_keys(window, "F1"));
        EXPECT_TRUE(wait_for([&] { return read_text(dir / "pimbly.cfg").find("aspect=16:10\n") != std::string::npos; },
                             60s));
        EXPECT_TRUE(wait_for(
            [&] {
                XGetWindowAttributes(display, window, &attributes);
                return attributes.width == 384 * 2;
            },
            60s));

        // The close button of a window manager sends WM_DELETE_WINDOW.
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &close);
        XFlush(display);
    }

    int status = wait_for_exit(player);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << read_text(dir / "player.log");
}

// An installed copy writes the settings file and the save slots into the
// user's folders the environment names, making them on first use, and
// nothing inside its prefix.
TEST_F(Window, InstalledCopyWritesSettingsAndSlotsIntoTheUsersFolders)
{
    const fs::path program = install_copy(dir / "prefix");
    ASSERT_FALSE(program.empty()) << read_text(dir / "prefix.log");
    const std::set<fs::path> installed = tree_of(dir / "prefix");
    env.push_back("HOME=" + (dir / "home").string());
    env.push_back("XDG_CONFIG_HOME=" + (dir / "config").string());
    env.push_back("XDG_DATA_HOME=" + (dir / "data").string());
    const fs::path settings_file = dir / "config" / "pimbly" / "pimbly.cfg";
    const fs::path slot_file = dir / "data" / "pimbly" / "saves" / "slot1.state";

    pid_t player = start_player({"--window-scale", "2"}, "installed.log", program);
    ::Window window = 0;
    ASSERT_TRUE(wait_for([&] { return (window = find_window(display, "Pimbly")) != 0; }, 60s))
        << read_text(dir / "installed.log");
    EXPECT_TRUE(press_keys(window, "F1"));
    EXPECT_TRUE(wait_for([&] { return read_text(settings_file).find("aspect=16:10\n") != std::string::npos; }, 60s))
        << read_text(dir / "installed.log");
    EXPECT_TRUE(press_keys(window, "F5"));
    EXPECT_TRUE(wait_for([&] { return fs::exists(slot_file) && fs::file_size(slot_file) > 0; }, 60s))
        << read_text(dir / "installed.log");
    kill(player, SIGTERM);
    wait_for_exit(player);

    EXPECT_FALSE(fs::exists(dir / "pimbly.cfg")) << "nothing beside the copy the test runs from";
    EXPECT_FALSE(fs::exists(dir / "home")) << "the XDG folders were set, so the home stays untouched";
    EXPECT_EQ(tree_of(dir / "prefix"), installed);
}

TEST_F(Window, AWindowTooLargeShowsItsErrorBoxAndEndsWith1OnceTheBoxIsDismissed)
{
    pid_t player = start_player({"--window-scale", "100000"}, "huge.log");
    // The box waits for the user, as it would on a desktop; the test finds it
    // and presses Return, which is the box's OK button.
    int status = -1;
    ::Window box = 0;
    EXPECT_TRUE(wait_for(
        [&] { return (box = find_window(display, "Pimbly")) != 0 || waitpid(player, &status, WNOHANG) == player; },
        60s));
    ASSERT_NE(box, 0u) << "no error box; the player ended with " << status << "\n" << read_text(dir / "huge.log");
    EXPECT_TRUE(press_keys(box, "Return"));
    status = wait_for_exit(player);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(read_text(dir / "huge.log").find("Couldn't create the window: "), std::string::npos)
        << read_text(dir / "huge.log");
}

// The pause menu in the running program: Escape freezes a game whose colours
// change every frame, the arrows and Return change a setting that the
// settings file then holds, Escape resumes, and Quit through its confirmation
// ends the program with 0.
TEST_F(Window, PauseMenuFreezesTheGameChangesColoursAndQuits)
{
    write_file(dir / "pimbly.nes", counting_game_rom());
    pid_t player = start_player({"--window-scale", "2"}, "player.log");
    ::Window window = 0;
    ASSERT_TRUE(wait_for([&] { return (window = find_window(display, "Pimbly")) != 0; }, 60s))
        << "no window\n" << read_text(dir / "player.log");
    auto keys = [&](const std::string& names) { return press_keys(window, names); };

    // The 432 x 240 picture fills the 864 x 480 window at twice its size. Rows
    // 0..14 of the picture stay outside the main page's panel; its panel
    // starts at column 102 and item 0's selection bar covers rows 33..41 from
    // column 108.
    int width = 0;
    auto picture_at = [&](const std::vector<uint32_t>& shot, int x, int y) {
        size_t at = size_t(2 * y) * size_t(width) + size_t(2 * x);
        return at < shot.size() ? shot[at] : 0xFFFFFFFFu;
    };
    auto top_rows = [&](const std::vector<uint32_t>& shot) {
        return std::vector<uint32_t>(shot.begin(), shot.begin() + std::min(shot.size(), size_t(width) * 2 * 15));
    };
    auto menu_shown_on = [&](int item, const std::vector<uint32_t>& shot) {
        return picture_at(shot, 200, 37 + 9 * item) == 0x2040A0 && picture_at(shot, 105, 100) == 0;
    };

    // Running: the top of the picture changes from one look to the next.
    std::vector<uint32_t> before = grab(display, window, width);
    EXPECT_TRUE(wait_for([&] { return top_rows(grab(display, window, width)) != top_rows(before); }, 60s));

    EXPECT_TRUE(keys("Escape"));
    std::vector<uint32_t> frozen;
    EXPECT_TRUE(wait_for([&] { return menu_shown_on(0, frozen = grab(display, window, width)); }, 60s))
        << read_text(dir / "player.log");
    // Frozen: for a second nothing in the window changes.
    EXPECT_FALSE(wait_for([&] { return grab(display, window, width) != frozen; }, 1000ms));
    // Still drawing: the cursor moves, and the game behind it has not.
    EXPECT_TRUE(keys("Down"));
    std::vector<uint32_t> moved;
    EXPECT_TRUE(wait_for([&] { return menu_shown_on(1, moved = grab(display, window, width)); }, 60s));
    EXPECT_EQ(top_rows(moved), top_rows(frozen));

    // Item 7 is Colours: Return and Right step it forward, Left back.
    EXPECT_TRUE(keys("Down Down Down Down Down Down Return"));
    auto file_says = [&](const char* line) {
        return wait_for([&] { return read_text(dir / "pimbly.cfg").find(line) != std::string::npos; }, 60s);
    };
    EXPECT_TRUE(file_says("colours=1\n")) << read_text(dir / "pimbly.cfg");
    EXPECT_TRUE(keys("Right"));
    EXPECT_TRUE(file_says("colours=2\n")) << read_text(dir / "pimbly.cfg");
    EXPECT_TRUE(keys("Left"));
    EXPECT_TRUE(file_says("colours=1\n")) << read_text(dir / "pimbly.cfg");

    // Escape resumes: the picture moves on again.
    EXPECT_TRUE(keys("Escape"));
    EXPECT_TRUE(wait_for(
        [&] {
            std::vector<uint32_t> a = grab(display, window, width);
            return !menu_shown_on(7, a) && wait_for([&] { return top_rows(grab(display, window, width)) != top_rows(a); },
                                                    1000ms);
        },
        60s));

    // Quit is the last item, one Up from the first; it asks before it ends the program.
    EXPECT_TRUE(keys("Escape"));
    EXPECT_TRUE(wait_for([&] { return menu_shown_on(0, grab(display, window, width)); }, 60s));
    EXPECT_TRUE(keys("Up Return Return"));
    int status = wait_for_exit(player);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << read_text(dir / "player.log");
}

// The touch controls over the picture: in the 864 x 480 window, the places
// the touch layout gives show the backdrop picture without PMB_TOUCH and a
// control with it, and places far from them show the picture either way.
TEST_F(Window, TouchOverlayShowsWithPmbTouchInTheLayoutsPlacesOnly)
{
    const uint32_t backdrop = BASE_PALETTE[BACKDROP];
    const TouchLayout layout = touch_layout(864, 480);
    std::vector<std::pair<int, int>> places;
    for (const TouchButton& b : layout.buttons)
        places.push_back({int(b.cx), int(b.cy - 0.94f * b.radius)});
    for (float dx : {-0.72f, 0.72f})
        places.push_back({int(layout.pad_x + dx * layout.pad_radius), int(layout.pad_y)});
    const std::pair<int, int> away[] = {{432, 240}, {300, 100}, {600, 300}};

    for (bool touch : {false, true}) {
        if (touch)
            env.push_back("PMB_TOUCH=1");
        const std::string log = touch ? "touch.log" : "plain.log";
        pid_t player = start_player({"--window-scale", "2"}, log);
        ::Window window = 0;
        ASSERT_TRUE(wait_for([&] { return (window = find_window(display, "Pimbly")) != 0; }, 60s))
            << read_text(dir / log);

        int width = 0;
        std::vector<uint32_t> shot;
        auto showing_backdrop = [&](const auto& points) {
            int n = 0;
            for (auto [x, y] : points) {
                const size_t i = size_t(y) * size_t(width) + size_t(x);
                n += i < shot.size() && shot[i] == backdrop;
            }
            return n;
        };
        // The picture is the backdrop at all these places. With the overlay
        // every control's place shows it instead, in the same frame, and the
        // places away from the controls still show the picture. The window
        // may be caught while it is still being laid out, so both are waited
        // for rather than read once.
        EXPECT_TRUE(wait_for(
            [&] {
                shot = grab(display, window, width);
                return showing_backdrop(away) == int(std::size(away)) &&
                       showing_backdrop(places) == (touch ? 0 : int(places.size()));
            },
            60s))
            << "touch " << touch << ": " << showing_backdrop(away) << " of the places away and "
            << showing_backdrop(places) << " of the controls' places show the backdrop\n"
            << read_text(dir / log);
        EXPECT_EQ(width, 864);

        // SDL turns the termination signal into a quit event.
        kill(player, SIGTERM);
        int status = wait_for_exit(player);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << read_text(dir / log);
    }
}

// A movie recorded in the window from power-on on the demo cartridge, while
// keys start the game, enter a level, jump, walk and rewind for a moment,
// then played headless: in sync, and the same picture on every replay.
TEST_F(Window, ARunRecordedInTheWindowReplaysHeadlessInSync)
{
    fs::remove(dir / "pimbly.nes");
    fs::copy_file(PMB_DEMO_ROM, dir / "pimbly.nes");
    pid_t player = start_player({"--window-scale", "1", "--mute", "--record", "run.pmv"}, "record.log");
    ::Window window = 0;
    ASSERT_TRUE(wait_for([&] { return (window = find_window(display, "Pimbly")) != 0; }, 60s))
        << read_text(dir / "record.log");

    int width = 0;
    // The share of the window's pixels that differ between two grabs.
    auto changed = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        if (a.size() != b.size() || a.empty())
            return 1.0;
        size_t n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return double(n) / double(a.size());
    };
    // A picture, not black, that then holds still for a second (a star may
    // twinkle): the scene has finished coming in.
    auto settled = [&] {
        std::vector<uint32_t> a;
        EXPECT_TRUE(wait_for(
            [&] {
                a = grab(display, window, width);
                return std::any_of(a.begin(), a.end(), [](uint32_t p) { return p != 0; }) &&
                       !wait_for([&] { return changed(a, grab(display, window, width)) > 0.05; }, 1000ms);
            },
            60s))
            << read_text(dir / "record.log");
        return a;
    };
    // Holds the key until the scene changes (most of the picture differs),
    // pressing it afresh while the game has not taken it.
    auto press_until_scene_changes = [&](const char* key) {
        const std::vector<uint32_t> before = settled();
        bool changed_scene = wait_for(
            [&] {
                keyboard(window, std::string("keydown ") + key);
                bool moved = wait_for([&] { return changed(before, grab(display, window, width)) > 0.3; }, 500ms);
                keyboard(window, std::string("keyup ") + key);
                return moved;
            },
            60s);
        EXPECT_TRUE(changed_scene) << key << "\n" << read_text(dir / "record.log");
    };
    // Holds the keys until the picture moves, then lets them go.
    auto hold_until_picture_moves = [&](const std::string& keys) {
        const std::vector<uint32_t> before = grab(display, window, width);
        std::string down, up;
        for (size_t at = 0; at < keys.size();) {
            size_t space = keys.find(' ', at);
            std::string key = keys.substr(at, space - at);
            down += " keydown " + key;
            up += " keyup " + key;
            at = space == std::string::npos ? keys.size() : space + 1;
        }
        EXPECT_TRUE(keyboard(window, down.substr(1)));
        EXPECT_TRUE(wait_for([&] { return changed(before, grab(display, window, width)) > 0.01; }, 60s)) << keys;
        EXPECT_TRUE(keyboard(window, up.substr(1)));
    };

    press_until_scene_changes("Return"); // Start: the title gives way to the world map
    press_until_scene_changes("x");      // A on the map: into the first level
    settled();
    hold_until_picture_moves("Right");
    hold_until_picture_moves("Right x"); // walk and jump
    hold_until_picture_moves("Left");
    hold_until_picture_moves("r");       // rewind for a moment
    hold_until_picture_moves("Right");

    kill(player, SIGTERM);
    int status = wait_for_exit(player);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << read_text(dir / "record.log");
    const std::string movie = read_text(dir / "run.pmv");
    ASSERT_EQ(movie.rfind("pimbly-movie 1\n", 0), 0u) << movie;
    EXPECT_NE(movie.find("\nstart power-on\n"), std::string::npos);

    std::string shots[2];
    for (int i = 0; i < 2; ++i) {
        const std::string name = "replay" + std::to_string(i) + ".bmp";
        ProgramRun played = run_pimbly({"--rom", "pimbly.nes", "--play", "run.pmv", "--screenshot", name}, dir);
        EXPECT_EQ(played.exit_code, 0) << played.err;
        EXPECT_NE(played.err.find("movie: in sync at frame "), std::string::npos) << played.err << movie;
        // The run ended inside the first level.
        EXPECT_NE(played.out.find("level=2 "), std::string::npos) << played.out;
        shots[i] = read_text(dir / name);
    }
    EXPECT_FALSE(shots[0].empty());
    EXPECT_EQ(shots[0], shots[1]);
}

// Fullscreen with no window manager, as on this display: the window covers
// the screen and the picture sits in it as placement says, then the aspect
// changes while fullscreen, and leaving fullscreen gives a window of the new
// aspect's size filled by the picture, at every switch without any resize
// by hand.
TEST_F(Window, FullscreenPlacesThePictureRightAtEverySwitch)
{
    constexpr int SCREEN_W = 1280, SCREEN_H = 1024;
    pid_t player = start_player({"--window-scale", "2"}, "player.log");
    ::Window window = 0;
    ASSERT_TRUE(wait_for([&] { return (window = find_window(display, "Pimbly")) != 0; }, 60s))
        << read_text(dir / "player.log");

    std::string seen;
    auto placed = [&](int w, int h, int picture_width) { return shows_placed(window, w, h, picture_width, {}, seen); };

    EXPECT_TRUE(wait_for([&] { return placed(864, 480, 432); }, 60s)) << seen;
    EXPECT_TRUE(press_keys(window, "F11"));
    EXPECT_TRUE(wait_for([&] { return placed(SCREEN_W, SCREEN_H, 432); }, 60s)) << "fullscreen at 16:9: " << seen;
    EXPECT_TRUE(press_keys(window, "F1"));
    EXPECT_TRUE(wait_for([&] { return placed(SCREEN_W, SCREEN_H, 384); }, 60s)) << "fullscreen at 16:10: " << seen;
    EXPECT_TRUE(press_keys(window, "F11"));
    EXPECT_TRUE(wait_for([&] { return placed(768, 480, 384); }, 60s)) << "back in a window at 16:10: " << seen;
    EXPECT_TRUE(press_keys(window, "F11"));
    EXPECT_TRUE(wait_for([&] { return placed(SCREEN_W, SCREEN_H, 384); }, 60s)) << "fullscreen again: " << seen;
    EXPECT_TRUE(press_keys(window, "F11"));
    EXPECT_TRUE(wait_for([&] { return placed(768, 480, 384); }, 60s)) << "and out again: " << seen;

    kill(player, SIGTERM);
    int status = wait_for_exit(player);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << read_text(dir / "player.log");
}

// The window size, the pixel shape and integer scale chosen on the main page:
// each size makes the window that many times the picture, TV pixels make it
// 8/7 as wide, and fullscreen with integer scale shows the picture at the
// largest whole multiple that fits, centred in black. Items 17, 18 and 19
// are Pixel shape, Integer scale and Window size.
TEST_F(Window, WindowSizePixelShapeAndIntegerScaleFromTheMenu)
{
    pid_t player = start_player({"--window-scale", "1"}, "player.log");
    ::Window window = 0;
    ASSERT_TRUE(wait_for([&] { return (window = find_window(display, "Pimbly")) != 0; }, 60s))
        << read_text(dir / "player.log");
    std::string seen;
    auto placed = [&](int w, int h, Fit fit) {
        return wait_for([&] { return shows_placed(window, w, h, 432, fit, seen); }, 60s);
    };
    auto file_says = [&](const char* line) {
        return wait_for([&] { return read_text(dir / "pimbly.cfg").find(line) != std::string::npos; }, 60s);
    };
    auto down = [](int n) {
        std::string keys = "Escape";
        for (int i = 0; i < n; ++i)
            keys += " Down";
        return keys;
    };

    EXPECT_TRUE(placed(432, 240, {})) << seen;
    EXPECT_TRUE(press_keys(window, down(19) + " Right Escape"));
    EXPECT_TRUE(file_says("windowsize=2\n"));
    EXPECT_TRUE(placed(864, 480, {})) << "window size 2x: " << seen;

    EXPECT_TRUE(press_keys(window, down(17) + " Right Escape"));
    EXPECT_TRUE(file_says("pixelshape=tv\n"));
    EXPECT_TRUE(placed(int(tv_columns(864)), 480, {PIXELS_TV, false})) << "TV pixels: " << seen;

    EXPECT_TRUE(press_keys(window, down(18) + " Right Escape"));
    EXPECT_TRUE(file_says("integerscale=1\n"));
    EXPECT_TRUE(press_keys(window, "F11"));
    EXPECT_TRUE(placed(1280, 1024, {PIXELS_TV, true})) << "fullscreen, whole scale: " << seen;
    EXPECT_EQ(integer_scale_of(1280, 1024, 432, PIXELS_TV), 2);

    kill(player, SIGTERM);
    int status = wait_for_exit(player);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << read_text(dir / "player.log");
}

// The window as a desktop sees it: its class is the one the desktop entry
// names for docks to match, and its icon is the program's own, pixel for
// pixel as the installed icon is drawn.
TEST_F(Window, TheWindowHasTheDesktopEntrysClassAndTheProgramsIcon)
{
    pid_t player = start_player({"--window-scale", "1"}, "player.log");
    ::Window window = 0;
    ASSERT_TRUE(wait_for([&] { return (window = find_window(display, "Pimbly")) != 0; }, 60s))
        << read_text(dir / "player.log");

    const std::string entry = read_text(fs::path(PMB_SOURCE_DIR) / "install" / "io.github.pimbly_player.Pimbly.desktop");
    const size_t at = entry.find("\nStartupWMClass=");
    ASSERT_NE(at, std::string::npos) << entry;
    const size_t from = at + std::strlen("\nStartupWMClass=");
    const std::string wm_class = entry.substr(from, entry.find('\n', from) - from);
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(display, window, &hint));
    EXPECT_EQ(std::string(hint.res_class), wm_class);
    XFree(hint.res_name);
    XFree(hint.res_class);

    // _NET_WM_ICON: width, height, then each pixel as 0xAARRGGBB in a long.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False,
                                 AnyPropertyType, &type, &format, &count, &left, &data),
              Success);
    ASSERT_NE(data, nullptr) << "the window has no icon";
    const unsigned long* longs = reinterpret_cast<const unsigned long*>(data);
    ASSERT_GE(count, 2u);
    const int size = int(longs[0]);
    EXPECT_EQ(longs[1], longs[0]);
    ASSERT_EQ(count, 2 + size_t(size) * size_t(size));
    const std::vector<uint8_t> rgba = draw_program_icon(size);
    int differ = 0;
    for (size_t i = 0; i < size_t(size) * size_t(size); ++i) {
        const uint8_t* p = &rgba[4 * i];
        const uint32_t argb = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        differ += (longs[2 + i] & 0xFFFFFFFFul) != argb;
    }
    XFree(data);
    EXPECT_EQ(differ, 0) << "of " << size << " x " << size;

    kill(player, SIGTERM);
    int status = wait_for_exit(player);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << read_text(dir / "player.log");
}

// Behind the open menu the picture is kept while nothing changes, but what
// changes on its own still shows: a toast raised on the set-up page appears
// over the hint at the bottom and goes again two seconds later.
TEST_F(Window, AToastBehindTheStillMenuComesAndGoes)
{
    pid_t player = start_player({"--window-scale", "2"}, "player.log");
    ::Window window = 0;
    ASSERT_TRUE(wait_for([&] { return (window = find_window(display, "Pimbly")) != 0; }, 60s))
        << read_text(dir / "player.log");
    // The toast's box, 228 pixels wide for "Controller reset to default",
    // starts at column (432 - 228) / 2 of the picture on row 224.
    auto toast_shown = [&] {
        int width = 0;
        const std::vector<uint32_t> shot = grab(display, window, width);
        const size_t at = size_t(2 * 230) * size_t(width) + size_t(2 * ((432 - 228) / 2 + 2));
        return at < shot.size() && shot[at] == 0x101010;
    };
    auto pixel = [&](int x, int y) {
        int width = 0;
        const std::vector<uint32_t> shot = grab(display, window, width);
        const size_t at = size_t(2 * y) * size_t(width) + size_t(2 * x);
        return at < shot.size() ? shot[at] : 0xFFFFFFFFu;
    };
    EXPECT_TRUE(wait_for([&] { return pixel(216, 120) == BASE_PALETTE[BACKDROP]; }, 60s)) << "the game runs";
    EXPECT_TRUE(press_keys(window, "Escape"));
    EXPECT_TRUE(wait_for([&] { return pixel(200, 37) == 0x2040A0; }, 60s)) << "the menu is open";
    // Controller setup is five items up from the first (round from Quit); Reset
    // to default is item 6 of its own page.
    EXPECT_TRUE(press_keys(window, "Up Up Up Up Up Return Down Down Down Down Down Down Return"));
    EXPECT_TRUE(wait_for(toast_shown, 60s)) << read_text(dir / "player.log");
    EXPECT_TRUE(wait_for([&] { return !toast_shown(); }, 60s));
    EXPECT_NE(read_text(dir / "pimbly.cfg").find("pad_jump=0\n"), std::string::npos) << "the reset was saved";

    kill(player, SIGTERM);
    int status = wait_for_exit(player);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << read_text(dir / "player.log");
}

} // namespace
