#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "core/file_replace.h"
#include "tests/support/deadline.h"
#include "tests/support/run_program.h"
#include "tests/support/write_faults.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + seed);
    return bytes;
}

std::vector<uint8_t> read_bytes(const fs::path& path)
{
    std::string text = read_text(path);
    return {text.begin(), text.end()};
}

mode_t mode_of(const fs::path& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(FileReplace, NewContentReplacesTheOldKeepingItsMode)
{
    fs::path dir = make_temp_dir("replace");
    fs::path target = dir / "out.bin";
    write_file(target, pattern(5000, 1));
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    const std::vector<uint8_t> fresh = pattern(300, 2);
    ASSERT_TRUE(replace_file(target.c_str(), fresh.data(), fresh.size()));
    EXPECT_EQ(read_bytes(target), fresh);
    EXPECT_EQ(names_in(dir), std::set<std::string>{"out.bin"});
    EXPECT_EQ(mode_of(target), 0640u);

    // A new file gets what fopen would give it.
    mode_t mask = umask(0);
    umask(mask);
    ASSERT_TRUE(replace_file((dir / "new.bin").c_str(), fresh.data(), fresh.size()));
    EXPECT_EQ(mode_of(dir / "new.bin"), 0666u & ~mask);

    // A bare name lands in the working directory.
    fs::path kept = fs::current_path();
    fs::current_path(dir);
    EXPECT_TRUE(replace_file("bare.bin", fresh.data(), fresh.size()));
    fs::current_path(kept);
    EXPECT_EQ(read_bytes(dir / "bare.bin"), fresh);
}

TEST(FileReplace, ALinkStaysALinkAndItsFileIsReplaced)
{
    fs::path dir = make_temp_dir("replace-link");
    fs::create_directory(dir / "elsewhere");
    fs::path file = dir / "elsewhere" / "pimbly.cfg";
    write_file(file, pattern(100, 1));
    fs::create_symlink("elsewhere/pimbly.cfg", dir / "pimbly.cfg");
    const std::vector<uint8_t> fresh = pattern(40, 3);
    ASSERT_TRUE(replace_file((dir / "pimbly.cfg").c_str(), fresh.data(), fresh.size()));
    EXPECT_TRUE(fs::is_symlink(dir / "pimbly.cfg"));
    EXPECT_EQ(read_bytes(file), fresh);
    EXPECT_EQ(names_in(dir / "elsewhere"), std::set<std::string>{"pimbly.cfg"});
}

TEST(FileReplace, WriteFailingPartWayKeepsTheOldFileWholeAndLeavesNoTemporary)
{
    fs::path dir = make_temp_dir("replace-full");
    fs::path target = dir / "out.bin";
    const std::vector<uint8_t> old = pattern(70000, 3);
    write_file(target, old);
    const std::vector<uint8_t> fresh = pattern(100000, 4);
    // Both ways of writing: the whole file at once, and piece by piece through
    // the stream with the check at the commit.
    EXPECT_EXIT(
        {
            limit_file_size(50000);
            bool whole = replace_file(target.c_str(), fresh.data(), fresh.size());
            ReplacingFile out;
            bool opened = open_replacing(out, target.c_str());
            for (size_t at = 0; opened && at < fresh.size(); at += 1000)
                fwrite(fresh.data() + at, 1, 1000, out.file);
            bool pieces = commit_replacing(out);
            fprintf(stderr, "whole=%d opened=%d pieces=%d\n", whole, opened, pieces);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "whole=0 opened=1 pieces=0");
    EXPECT_EQ(read_bytes(target), old);
    EXPECT_EQ(names_in(dir), std::set<std::string>{"out.bin"});
}

TEST(FileReplace, PlacesThatTakeNoFileAreRefused)
{
    fs::path dir = make_temp_dir("replace-nowhere");
    write_file(dir / "plain", pattern(10, 5));
    fs::create_directory(dir / "folder");
    const uint8_t byte = 1;
    for (const fs::path& path : {dir / "folder", dir / "plain" / "under-a-file", dir / "missing" / "x"})
        EXPECT_FALSE(replace_file(path.c_str(), &byte, 1)) << path;
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"folder", "plain"}));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));

    // A device is written in place, never renamed over; a full one fails.
    EXPECT_FALSE(replace_file("/dev/full", &byte, 1));
    EXPECT_TRUE(replace_file("/dev/null", &byte, 1));
    struct stat st;
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A socket node at `path`, as a program listening there would leave it.
void make_socket(const fs::path& path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

// Opening a pipe to write waits for a reader, so each write runs in a child
// that must end by itself; the pipe is never replaced by a file either.
TEST(FileReplace, PipesAndSocketsAreRefusedWithoutWaiting)
{
    fs::path dir = make_temp_dir("replace-pipe");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    make_socket(dir / "socket");
    fs::create_symlink("pipe", dir / "link-to-pipe");
    const struct {
        const char* name;
        const char* kind;
        bool (*is_kind)(fs::file_status);
    } cases[] = {
        {"pipe", "a pipe", [](fs::file_status s) { return fs::is_fifo(s); }},
        {"socket", "a socket", [](fs::file_status s) { return fs::is_socket(s); }},
        {"link-to-pipe", "a pipe", [](fs::file_status s) { return fs::is_fifo(s); }},
    };
    for (const auto& k : cases) {
        const std::string path = (dir / k.name).string();
        const char* kind = unwritable_kind(path.c_str());
        EXPECT_STREQ(kind ? kind : "(none)", k.kind) << k.name;
        const ChildEnd whole = run_in_child([&] {
            const uint8_t byte = 1;
            return replace_file(path.c_str(), &byte, 1) ? 1 : 0;
        });
        EXPECT_TRUE(whole.ended) << k.name;
        EXPECT_EQ(whole.exit_code, 0) << k.name;
        const ChildEnd opened = run_in_child([&] {
            ReplacingFile out;
            return open_replacing(out, path.c_str()) ? 1 : 0;
        });
        EXPECT_TRUE(opened.ended) << k.name;
        EXPECT_EQ(opened.exit_code, 0) << k.name;
        EXPECT_TRUE(k.is_kind(fs::status(path))) << k.name;
    }
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"pipe", "socket", "link-to-pipe"}));

    // What may be written is named by nothing.
    write_file(dir / "plain", {1});
    for (const std::string& path : {std::string("/dev/null"), (dir / "plain").string(), (dir / "missing").string()})
        EXPECT_EQ(unwritable_kind(path.c_str()), nullptr) << path;
    EXPECT_STREQ(unwritable_kind(dir.c_str()), "a folder");
}

TEST(FileReplace, OnlyLeftOverTemporariesAreRemoved)
{
    fs::path dir = make_temp_dir("replace-stale");
    const struct {
        const char* name;
        bool old, removed;
    } files[] = {
        {".pimbly-AbC123", true, true},    // left by a killed run
        {".pimbly-Fresh1", false, false},  // just made, perhaps not yet locked
        {".pimbly-abc", true, false},      // not the pattern: too short,
        {".pimbly-ABCDEFG", true, false},  // too long,
        {".pimbly-ABC-EF", true, false},   // not a letter or digit,
        {"pimbly-ABCDEF", true, false},    // no dot,
        {".pimbly-ABCDEF.state", true, false},
        {"slot1.state", true, false},
    };
    for (const auto& f : files) {
        write_file(dir / f.name, {1, 2, 3});
        if (f.old)
            make_old(dir / f.name);
    }
    // Of the pattern but no file of ours: a folder, a link, a pipe.
    fs::create_directory(dir / ".pimbly-Dir123");
    fs::create_symlink("slot1.state", dir / ".pimbly-Lnk123");
    ASSERT_EQ(mkfifo((dir / ".pimbly-Fifo12").c_str(), 0600), 0);
    for (const char* name : {".pimbly-Dir123", ".pimbly-Lnk123", ".pimbly-Fifo12"})
        make_old(dir / name);
    // Old but still being written: one locked as a writer elsewhere locks
    // it, and one this process has open.
    write_file(dir / ".pimbly-Held12", {1});
    make_old(dir / ".pimbly-Held12");
    int held = open((dir / ".pimbly-Held12").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    ReplacingFile writing;
    ASSERT_TRUE(open_replacing(writing, (dir / "slot2.state").c_str()));
    make_old(writing.temporary);

    std::set<std::string> kept = names_in(dir);
    remove_stale_temporaries(dir.c_str());
    for (const auto& f : files)
        if (f.removed)
            kept.erase(f.name);
    EXPECT_EQ(names_in(dir), kept);

    // The writer's temporary survived and still becomes its file.
    const uint8_t byte = 7;
    fwrite(&byte, 1, 1, writing.file);
    EXPECT_TRUE(commit_replacing(writing));
    EXPECT_EQ(read_bytes(dir / "slot2.state"), std::vector<uint8_t>{7});
    close(held);

    // With the lock gone the held one is left over too; "" is the working folder.
    fs::path was = fs::current_path();
    fs::current_path(dir);
    remove_stale_temporaries("");
    fs::current_path(was);
    EXPECT_FALSE(fs::exists(dir / ".pimbly-Held12"));
    EXPECT_TRUE(fs::exists(dir / ".pimbly-Fresh1"));
}

} // namespace
