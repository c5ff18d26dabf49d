// The real program in a real X window: Xvfb gives it a display, xdotool
// presses keys, and Xlib reads the picture back and closes the window the way
// a window manager's close button does.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "present/palette.h"
#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"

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

    // The player with these arguments, its output going to `log` in the folder.
    pid_t start_player(const std::vector<std::string>& args, const std::string& log)
    {
        std::vector<std::string> argv = {(dir / "pimbly").string()};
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
    void press_keys(::Window window, const std::string& keys)
    {
        std::string command = "DISPLAY=" + display_name + " xdotool windowfocus --sync " + std::to_string(window) +
                              " key " + keys;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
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
        press_keys(window, "F1");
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
    press_keys(box, "Return");
    status = wait_for_exit(player);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(read_text(dir / "huge.log").find("Couldn't create the window: "), std::string::npos)
        << read_text(dir / "huge.log");
}

} // namespace
