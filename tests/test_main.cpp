// SPDX-License-Identifier: MIT
// The real executable, started as a player starts it: start-up failures end it with -1 before any
// window exists; asked to close by the system (SIGTERM, SIGHUP, SIGINT) it saves its data files
// and exits with 0 within a second, also under a virtual X display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gfx/ltexture.h"
#include "platform/openglprobe.h"
#include "support/closesignals.h"
#include "support/director.h"
#include "support/headless.h"
#include "support/program.h"

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int exitCode = -1000;  // the exit status, or -1000 when it did not exit normally
    std::string output;    // standard output
    long long closeMs = -1;  // from the close signal to the end of the program, when one was sent
};

// The line after which the game runs; it reaches a pipe at once.
const char* const START_LINE = "Starting the game...\n";
// How long the game may take to end once the system asked it to; an emulator runs it this many
// times slower.
const long long CLOSE_WITHIN_MS = 1000;
const int EMULATED_SLOWDOWN = 10;

// Runs `argv` in `cwd` with changes to the environment ("NAME=value" sets, a bare "NAME" takes the
// variable out), reading its standard output until it ends. Once the output has the start line,
// `atStart` looks at the running program, then `closeSignal`, when not 0, is sent; a run still
// alive 15 s after that (or after the start, without one) is killed.
ProgramRun runProgram(const std::vector<std::string>& argv, const std::string& cwd,
                      const std::vector<std::string>& env, int closeSignal = 0,
                      const std::function<void(pid_t)>& atStart = nullptr) {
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
        for (const std::string& e : env) {
            if (e.find('=') == std::string::npos)
                unsetenv(e.c_str());
            else
                putenv(const_cast<char*>(e.c_str()));
        }
        DefaultCloseSignals::setInChild();
        execBuilt(argv[0], argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()));
        _exit(121);
    }
    close(out[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);

    ProgramRun run;
    auto since = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
    };
    auto deadlineFrom = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point asked;
    bool stopped = false, killed = false;
    int status = 0;
    for (;;) {
        char buf[4096];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof(buf))) > 0) run.output.append(buf, size_t(n));
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (closeSignal != 0 && !stopped && run.output.find(START_LINE) != std::string::npos) {
            if (atStart) atStart(pid);
            kill(pid, closeSignal);
            stopped = true;
            asked = deadlineFrom = std::chrono::steady_clock::now();
        }
        if (!killed && since(deadlineFrom) >= 15000) {
            kill(pid, SIGKILL);
            killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (stopped) run.closeMs = since(asked);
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

// The lines of a run that started, was asked to close and saved, in their order.
void expectStartAndSaves(const ProgramRun& run) {
    const char* lines[] = {"** All files OK.\n", "New file (score.bin) created!\n", START_LINE,
                           "Writing file score.bin\n", "Writing file config.bin\n", "Shutting down the game...\n"};
    size_t last = 0;
    for (const char* line : lines) {
        const size_t p = run.output.find(line, last);
        EXPECT_NE(p, std::string::npos) << "missing or out of order: " << line << "in:\n" << run.output;
        if (p != std::string::npos) last = p;
    }
}

void expectSavedFiles(const TempGameFolder& folder) {
    EXPECT_EQ(fs::file_size(folder.data + "/score.bin"), 12u);
    EXPECT_EQ(fs::file_size(folder.data + "/demo.bin"), 12000u);
    EXPECT_EQ(fs::file_size(folder.data + "/config.bin"), 5u);
}

long long closeLimitMs() {
    return CLOSE_WITHIN_MS * (builtRunsEmulated() ? EMULATED_SLOWDOWN : 1);
}

// A logout (SIGHUP, then SIGTERM), kill (SIGTERM) and Ctrl-C (SIGINT) each end the game as a player
// would close it: the data files saved, exit status 0, within the second a session's end allows.
TEST(GameExecutable, EachCloseSignalSavesTheDataAndEndsWithinASecond) {
    SKIP_WITHOUT_MEDIA();
    for (int signal : CLOSE_SIGNALS) {
        SCOPED_TRACE(strsignal(signal));
        GameCopy game(true);
        const ProgramRun run = runProgram({game.folder.executable()}, game.folder.root,
                                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software"},
                                          signal);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_LT(run.closeMs, closeLimitMs());
        expectStartAndSaves(run);
        expectSavedFiles(game.folder);
    }
}

// An audio driver that is not there (a mistyped SDL_AUDIODRIVER) costs the sound, not the game.
TEST(GameExecutable, AnAudioDriverThatIsNotThereLeavesTheGameSilent) {
    SKIP_WITHOUT_MEDIA();
    GameCopy game(true);
    const ProgramRun run = runProgram({game.folder.executable()}, game.folder.root,
                                      {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=none-such", "SDL_RENDER_DRIVER=software"},
                                      SIGTERM);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Warning: No audio driver! The game goes on without sound.\n"
                              "SDL Error: Audio target 'none-such' not available\n"),
              std::string::npos)
        << run.output;
    expectStartAndSaves(run);
}

TEST(GameExecutable, RunsUnderXAndSavesItsDataWhenAskedToClose) {
    SKIP_WITHOUT_MEDIA();
    VirtualDisplay x;
    ASSERT_GE(x.display, 0) << "Xvfb did not start";

    GameCopy game(true);
    const ProgramRun run = runProgram({game.folder.executable()}, game.folder.root,
                                      {"DISPLAY=:" + std::to_string(x.display), "SDL_VIDEODRIVER=x11",
                                       "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software"},
                                      SIGTERM);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_LT(run.closeMs, closeLimitMs());
    expectStartAndSaves(run);
    expectSavedFiles(game.folder);
}

// A player's desktop: no driver asked for, SDL finds the X display by itself, and the game plays
// on it.
TEST(GameExecutable, StartsOnTheDisplaySdlFindsByItself) {
    SKIP_WITHOUT_MEDIA();
    VirtualDisplay x;
    ASSERT_GE(x.display, 0) << "Xvfb did not start";

    GameCopy game(true);
    const ProgramRun run = runProgram({game.folder.executable()}, game.folder.root,
                                      {"DISPLAY=:" + std::to_string(x.display), "SDL_VIDEODRIVER", "WAYLAND_DISPLAY",
                                       "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software"},
                                      SIGTERM);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("No display found!"), std::string::npos) << run.output;
    expectStartAndSaves(run);
}

// What a command prints on its standard output.
std::string outputOf(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0) text.append(buf, n);
    pclose(pipe);
    return text;
}

// The window's icon as the desktop reads it (_NET_WM_ICON: width, height, then one ARGB word a
// pixel), from the picture in the game folder.
TEST(GameExecutable, WindowCarriesTheGameFoldersIcon) {
    SKIP_WITHOUT_MEDIA();
    VirtualDisplay x;
    ASSERT_GE(x.display, 0) << "Xvfb did not start";
    const std::string display = "DISPLAY=:" + std::to_string(x.display);

    GameCopy game(true);
    std::vector<unsigned long> expected;
    int width = 0, height = 0;
    const char* reason = nullptr;
    unsigned char* pixels =
        decodeImageFile((game.folder.root + "/" + WINDOW_ICON_PATH).c_str(), &width, &height, &reason);
    ASSERT_NE(pixels, nullptr) << reason;
    expected = {static_cast<unsigned long>(width), static_cast<unsigned long>(height)};
    for (int i = 0; i < width * height; i++) {
        const unsigned char* p = pixels + i * IMAGE_BYTES_PER_PIXEL;
        expected.push_back((static_cast<unsigned long>(p[3]) << 24) | (p[0] << 16) | (p[1] << 8) | p[2]);
    }
    free(pixels);

    std::vector<unsigned long> shown;
    const ProgramRun run = runProgram({game.folder.executable()}, game.folder.root,
                                      {display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software"},
                                      SIGTERM, [&](pid_t pid) {
                                          const std::string window =
                                              outputOf(display + " xdotool search --pid " + std::to_string(pid));
                                          const std::string icon =
                                              outputOf(display + " xprop -id " + window.substr(0, window.find('\n')) +
                                                       " -notype -f _NET_WM_ICON 32c _NET_WM_ICON");
                                          const size_t equals = icon.find('=');
                                          if (equals == std::string::npos) return;
                                          std::string words = icon.substr(equals + 1);
                                          std::replace(words.begin(), words.end(), ',', ' ');
                                          std::istringstream in(words);
                                          for (unsigned long word; in >> word;) shown.push_back(word);
                                      });
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ASSERT_GE(shown.size(), 2u) << "the window has no icon";
    EXPECT_EQ(shown[0], expected[0]);
    EXPECT_EQ(shown[1], expected[1]);
    EXPECT_TRUE(shown == expected) << "the icon's pixels are not the picture's";
}

// ---- The renderer under X ------------------------------------------------------------------------
// Xvfb's OpenGL is Mesa's llvmpipe, which rasterises on the CPU: there the game draws with SDL's
// software renderer straight into the window, and the OpenGL driver (Mesa's swrast_dri.so, some
// 90 MB resident with its LLVM) is never loaded into the game.

bool mapsOpenGlDriver(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("_dri.so") != std::string::npos) return true;
    return false;
}

bool runsThreadNamed(pid_t pid, const std::string& name) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm == name) return true;
    }
    return false;
}

TEST(GameUnderX, DrawsWithTheSoftwareRendererWhereOpenGlRunsOnTheCpu) {
    SKIP_WITHOUT_MEDIA();
    VirtualDisplay x;
    ASSERT_GE(x.display, 0) << "Xvfb did not start";
    const std::string display = "DISPLAY=:" + std::to_string(x.display);

    // What the game's own question finds here.
    GameCopy probe(true);
    const ProgramRun answer = runProgram({probe.folder.executable(), OPENGL_PROBE_OPTION}, probe.folder.root,
                                         {display, "SDL_VIDEODRIVER=x11"});
    ASSERT_EQ(answer.exitCode, 0);
    EXPECT_TRUE(fs::is_empty(probe.folder.data)) << "the probe's option started a game";
    const bool cpuOpenGl = isSoftwareOpenGl(answer.output);

    const struct {
        const char* how;
        std::vector<std::string> env;
        bool forced;
        bool preloaded;
    } cases[] = {
        {"the game's own choice", {}, false, false},
        {"its own choice, with a thread a preloaded library started before main",
         {std::string("LD_PRELOAD=") + BREWQUAKE_BUSY_THREAD_SHIM}, false, true},
        {"the software renderer forced with SDL_RENDER_DRIVER", {"SDL_RENDER_DRIVER=software"}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (!c.forced && !cpuOpenGl) {
            ADD_FAILURE() << "OpenGL here is not on the CPU: " << answer.output;
            continue;
        }
        // The emulator cannot start this build's program afresh by itself, so its question is
        // never answered there.
        if (!c.forced && builtRunsEmulated()) continue;
        std::vector<std::string> env = {display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER"};
        env.insert(env.end(), c.env.begin(), c.env.end());
        GameCopy game(true);
        bool openGlDriver = true, preloadedThread = false;
        const ProgramRun run = runProgram({game.folder.executable()}, game.folder.root, env, SIGTERM, [&](pid_t pid) {
            openGlDriver = mapsOpenGlDriver(pid);
            preloadedThread = runsThreadNamed(pid, "preloaded");
        });
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(openGlDriver);
        EXPECT_EQ(preloadedThread, c.preloaded);
    }
}

}  // namespace
