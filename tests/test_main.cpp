// SPDX-License-Identifier: MIT
// The real executable, started as a player starts it: start-up failures end it with -1 before any
// window exists, and under a virtual X display it runs, closes on SIGTERM (SDL turns it into the
// window-close event), saves its data files and exits with 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/director.h"
#include "support/headless.h"
#include "support/program.h"

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int exitCode = -1000;  // the exit status, or -1000 when it did not exit normally
    std::string output;    // standard output
};

// Runs `argv` in `cwd` with extra environment settings, reading its standard output until it
// ends. `stopAfterMs` > 0 sends SIGTERM that long after the start; a run still alive 15 s after
// that (or after the start) is killed.
ProgramRun runProgram(const std::vector<std::string>& argv, const std::string& cwd,
               const std::vector<std::string>& env, int stopAfterMs = 0) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        if (chdir(cwd.c_str()) != 0) _exit(120);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        execBuilt(argv[0], argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()));
        _exit(121);
    }
    close(out[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);

    ProgramRun run;
    const auto begin = std::chrono::steady_clock::now();
    bool stopped = false, killed = false;
    int status = 0;
    for (;;) {
        char buf[4096];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof(buf))) > 0) run.output.append(buf, size_t(n));
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
        if (stopAfterMs > 0 && !stopped && ms >= stopAfterMs) {
            kill(pid, SIGTERM);
            stopped = true;
        }
        if (!killed && ms >= stopAfterMs + 15000) {
            kill(pid, SIGKILL);
            killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof(buf))) > 0) run.output.append(buf, size_t(n));
    close(out[0]);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

std::string builtExecutable() {
    return builtGameDir() + "/bin/brewquake";
}

// A game folder with its own copy of the executable in bin/.
struct GameCopy {
    explicit GameCopy(bool builtMedia) : folder(builtMedia) {
        if (!builtMedia) writePlaceholderMedia(folder.media);
        fs::copy_file(builtExecutable(), folder.executable());
    }
    TempGameFolder folder;
};

bool dataDirEmpty(const TempGameFolder& folder) {
    return fs::is_empty(folder.data);
}

TEST(GameExecutable, MissingSoundEndsWithMinusOneBeforeTheWindow) {
    GameCopy game(false);
    fs::remove(game.folder.media + "/sound/coffeeout.wav");
    // A video driver that cannot start: reaching the platform start-up would say so.
    const ProgramRun run = runProgram({game.folder.executable()}, "/", {"SDL_VIDEODRIVER=none-such"});
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_NE(run.output.find("Checking file coffeeout.wav        [ERROR]\n"), std::string::npos) << run.output;
    const std::string ending = "\n** File is missing. Exiting.\n\n";
    ASSERT_GE(run.output.size(), ending.size());
    EXPECT_EQ(run.output.substr(run.output.size() - ending.size()), ending);
    EXPECT_EQ(run.output.find("SDL"), std::string::npos);
    EXPECT_TRUE(dataDirEmpty(game.folder));
}

TEST(GameExecutable, FailedPlatformStartUpEndsWithMinusOneAndSavesNothing) {
    GameCopy game(false);
    // Started from another directory: the files are found from the executable's own.
    const ProgramRun run = runProgram({game.folder.executable()}, "/", {"SDL_VIDEODRIVER=none-such"});
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_NE(run.output.find("\n** All files OK.\n\nSDL could not initialize!\nSDL Error: "), std::string::npos)
        << run.output;
    const std::string ending = "\n\nFailed to initialize!\n";
    ASSERT_GE(run.output.size(), ending.size());
    EXPECT_EQ(run.output.substr(run.output.size() - ending.size()), ending);
    EXPECT_TRUE(dataDirEmpty(game.folder));
}

TEST(GameExecutable, BareCommandNameOnThePathFindsTheGameFolder) {
    GameCopy game(false);
    const std::string path = "PATH=" + game.folder.bin + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin");
    const ProgramRun run = runProgram({"brewquake"}, "/", {path, "SDL_VIDEODRIVER=none-such"});
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_NE(run.output.find("\n** All files OK.\n"), std::string::npos) << run.output;
}

TEST(GameExecutable, SymlinkedLauncherWithAPathFindsTheGameFolder) {
    // As a package installs it: /usr/games/brewquake leading to the executable in the game folder.
    GameCopy game(false);
    const std::string launcher = game.folder.root + "/games/brewquake";
    fs::create_directories(game.folder.root + "/games");
    fs::create_symlink("../bin/brewquake", launcher);
    const ProgramRun run = runProgram({launcher}, "/", {"SDL_VIDEODRIVER=none-such"});
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_NE(run.output.find("\n** All files OK.\n"), std::string::npos) << run.output;
}

// Starts Xvfb on a display it picks itself; the display number, or -1.
struct VirtualDisplay {
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(121);
        }
        close(fds[1]);
        std::string text;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') text.push_back(c);
        close(fds[0]);
        if (!text.empty()) display = std::stoi(text);
    }
    ~VirtualDisplay() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    pid_t pid = -1;
    int display = -1;
};

TEST(GameExecutable, RunsUnderXAndSavesItsDataWhenAskedToClose) {
    if (!builtMediaComplete()) GTEST_SKIP() << "the game's media are not built yet (" << builtGameDir() << "/media)";
    VirtualDisplay x;
    ASSERT_GE(x.display, 0) << "Xvfb did not start";

    GameCopy game(true);
    const ProgramRun run = runProgram({game.folder.executable()}, game.folder.root,
                               {"DISPLAY=:" + std::to_string(x.display), "SDL_VIDEODRIVER=x11",
                                "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software"},
                               2000);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const char* lines[] = {"** All files OK.\n", "New file (score.bin) created!\n", "Starting the game...\n\n",
                           "Writing file score.bin\n", "Writing file config.bin\n", "Shutting down the game...\n"};
    size_t last = 0;
    for (const char* line : lines) {
        const size_t p = run.output.find(line, last);
        EXPECT_NE(p, std::string::npos) << "missing or out of order: " << line << "in:\n" << run.output;
        if (p != std::string::npos) last = p;
    }
    EXPECT_EQ(fs::file_size(game.folder.data + "/score.bin"), 12u);
    EXPECT_EQ(fs::file_size(game.folder.data + "/demo.bin"), 12000u);
    EXPECT_EQ(fs::file_size(game.folder.data + "/config.bin"), 5u);
}

}  // namespace
