// SPDX-License-Identifier: MIT
// How every file of the game is opened to be read, on a POSIX system: a regular file opens and
// reads whole; anything else is refused at once, with the reason, and leaves no descriptor open,
// also in a game whose standard input was closed by the launcher that started it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/regularfile.h"
#include "support/bytes.h"
#include "support/headless.h"
#include "support/sdlheap.h"

namespace fs = std::filesystem;

namespace {

// The descriptors the test process has open: opening a file and closing it leaves them as found.
std::set<int> openDescriptors() {
    std::set<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return fds;
    const int own = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const int fd = atoi(entry->d_name);
        if (fd != own) fds.insert(fd);
    }
    closedir(dir);
    return fds;
}

// Standard input closed while it lives, as a launcher may start the game: the next file opened
// takes descriptor 0.
class ClosedStdin {
public:
    ClosedStdin() : mKept(dup(0)) { close(0); }
    ~ClosedStdin() {
        dup2(mKept, 0);
        close(mKept);
    }
    ClosedStdin(const ClosedStdin&) = delete;
    ClosedStdin& operator=(const ClosedStdin&) = delete;

private:
    int mKept;
};

const Bytes CONTENTS = {'b', 'r', 'e', 'w', 0, 1, 2, 255};

// The whole of an open file, read as the loaders read it.
Bytes readAll(FILE* file) {
    Bytes got;
    int c;
    while ((c = fgetc(file)) != EOF) got.push_back(Uint8(c));
    return got;
}

Bytes readAll(SDL_RWops* stream) {
    Bytes got(size_t(SDL_RWsize(stream)));
    if (!got.empty() && SDL_RWread(stream, got.data(), got.size(), 1) != 1) got.clear();
    return got;
}

}  // namespace

// A regular file, or a link to one, opens both ways and reads whole, as an ordinary blocking
// file; with standard input closed too.
TEST(RegularFile, ARegularFileOpensAndReadsWhole) {
    TempGameFolder scratch(false);
    const std::string file = scratch.root + "/sound.wav";
    writeBytes(file, CONTENTS);
    fs::create_symlink("sound.wav", scratch.root + "/link.wav");
    for (bool stdinClosed : {false, true}) {
        for (const std::string& path : {file, scratch.root + "/link.wav"}) {
            SCOPED_TRACE(path + (stdinClosed ? ", standard input closed" : ""));
            std::unique_ptr<ClosedStdin> closed(stdinClosed ? new ClosedStdin() : nullptr);
            const std::set<int> before = openDescriptors();

            FILE* opened = openRegularFile(path);
            ASSERT_NE(opened, nullptr) << SDL_GetError();
            EXPECT_EQ(fcntl(fileno(opened), F_GETFL) & O_NONBLOCK, 0);
            EXPECT_EQ(readAll(opened), CONTENTS);
            fclose(opened);

            SDL_RWops* stream = openRegularFileRW(path);
            ASSERT_NE(stream, nullptr) << SDL_GetError();
            EXPECT_EQ(readAll(stream), CONTENTS);
            SDL_RWclose(stream);
            EXPECT_EQ(openDescriptors(), before);
        }
    }
}

// What is not a regular file is refused without waiting (a FIFO with no writer would block a
// plain open for ever), with the reason the file check and the loaders print, and nothing is
// left open.
TEST(RegularFile, AnythingElseIsRefusedWithTheReasonAndNothingLeftOpen) {
    TempGameFolder scratch(false);
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        std::function<std::string(const std::string& path)> reason;
    };
    const Case cases[] = {
        {"a missing file", [](const std::string&) {},
         [](const std::string&) { return std::string(strerror(ENOENT)); }},
        {"a folder", [](const std::string& p) { fs::create_directory(p); },
         [](const std::string& p) { return p + " is not a regular file"; }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         [](const std::string& p) { return p + " is not a regular file"; }},
        {"a link to a FIFO",
         [](const std::string& p) {
             ASSERT_EQ(mkfifo((p + ".fifo").c_str(), 0644), 0);
             fs::create_symlink(p + ".fifo", p);
         },
         [](const std::string& p) { return p + " is not a regular file"; }},
        {"a device", [](const std::string& p) { fs::create_symlink("/dev/null", p); },
         [](const std::string& p) { return p + " is not a regular file"; }},
    };
    for (const Case& c : cases) {
        for (bool stdinClosed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (stdinClosed ? ", standard input closed" : ""));
            const std::string path = scratch.root + "/case-" + std::to_string(&c - cases) + (stdinClosed ? "-c" : "");
            c.make(path);
            std::unique_ptr<ClosedStdin> closed(stdinClosed ? new ClosedStdin() : nullptr);
            const std::set<int> before = openDescriptors();
            SDL_ClearError();
            EXPECT_EQ(openRegularFile(path), nullptr);
            EXPECT_EQ(std::string(SDL_GetError()), c.reason(path));
            SDL_ClearError();
            EXPECT_EQ(openRegularFileRW(path), nullptr);
            EXPECT_EQ(std::string(SDL_GetError()), c.reason(path));
            EXPECT_EQ(openDescriptors(), before);
        }
    }
}

// With SDL's heap out of memory the stream cannot be made: the file it would have read is closed
// again, not left open for the rest of the game.
TEST(RegularFile, AStreamThatCannotBeMadeLeavesNoFileOpen) {
    TempGameFolder scratch(false);
    const std::string file = scratch.root + "/sound.wav";
    writeBytes(file, CONTENTS);
    const std::set<int> before = openDescriptors();
    SDL_RWops* stream = nullptr;
    {
        SdlHeap outOfMemory(SdlHeap::REFUSING);
        stream = openRegularFileRW(file);
    }
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(openDescriptors(), before);
    if (stream != nullptr) SDL_RWclose(stream);
}
