// SPDX-License-Identifier: MIT
// Damaged files through the real executable: each case damages one file of a temporary game
// folder that holds a saved high score, runs the game's start-up (and, when it gets that far, a
// normal shut-down asked for with SIGTERM, as a window close), and checks the messages, the exit
// status and what is left in data/. A broken sound or track leaves the game running without it,
// a broken image stops it with "Loading image failed", and no case loses the saved high score.
//
// File permissions do not bind root, so when the tests run as root the game runs as the user
// nobody, in a folder handed over to that user.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "constants.h"
#include "support/bytes.h"
#include "support/headless.h"
#include "support/program.h"

namespace fs = std::filesystem;

namespace {

const uid_t UNPRIVILEGED = 65534;  // nobody
const Uint32 SAVED_HISCORE = 12345;
const int RUN_DEADLINE_MS = 30000;  // the sanitized build is slow to start
const int PLAY_AFTER_START_MS = 300;

const Bytes SAVED_SCORE = scoreFile(SAVED_HISCORE);
const Bytes WINDOWED_X3 = {0, 0, 0, 0, 3};

// The file cut to half its length.
void cutInHalf(const std::string& path) {
    Bytes bytes = readBytes(path);
    bytes.resize(bytes.size() / 2);
    writeBytes(path, bytes);
}

// Every byte from `from` on to the end replaced by noise that keeps the file's length.
void scramble(const std::string& path, size_t from) {
    Bytes bytes = readBytes(path);
    Uint32 x = 2463534242u;
    for (size_t i = from; i < bytes.size(); i++) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = Uint8(x);
    }
    writeBytes(path, bytes);
}

// The picture data of a PNG replaced by noise, its chunk structure kept: the decoder itself fails.
void scramblePngData(const std::string& path) {
    Bytes png = readBytes(path);
    const char* idat = "IDAT";
    const auto at = std::search(png.begin(), png.end(), idat, idat + 4);
    ASSERT_NE(at, png.end());
    const size_t data = size_t(at - png.begin()) + 4;
    const size_t length = size_t(png[data - 8]) << 24 | size_t(png[data - 7]) << 16 | size_t(png[data - 6]) << 8 |
                          png[data - 5];
    Uint32 x = 88172645u;
    for (size_t i = data + 2; i < data + length; i++) {  // past the zlib header
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        png[i] = Uint8(x);
    }
    writeBytes(path, png);
}

struct GameFolder {
    GameFolder() {
        fs::copy_file(builtGameDir() + "/bin/brewquake", folder.executable());
        writeBytes(folder.data + "/score.bin", SAVED_SCORE);
        writeBytes(folder.data + "/config.bin", WINDOWED_X3);
        if (fs::exists(builtGameDir() + "/data/demo.bin"))
            fs::copy_file(builtGameDir() + "/data/demo.bin", folder.data + "/demo.bin");
        else
            writeBytes(folder.data + "/demo.bin", Bytes(6 * TOTAL_DEMO_DATA, 0));
    }
    std::string data(const char* name) const { return folder.data + "/" + name; }
    std::string media(const char* name) const { return folder.media + "/" + name; }
    // The player's data folder of the run (XDG_DATA_HOME), and the game's saves in it.
    std::string playerData() const { return folder.root + "/player"; }
    std::string playerSave(const char* name) const { return playerData() + "/brewquake/" + name; }
    TempGameFolder folder;
};

// Nothing below `root`, nor root itself, writable.
void makeReadOnly(const std::string& root) {
    std::vector<fs::path> all = {root};
    for (const auto& entry : fs::recursive_directory_iterator(root)) all.push_back(entry.path());
    const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const fs::path& path : all) fs::permissions(path, writable, fs::perm_options::remove);
}

struct GameRun {
    int exitCode = -1000;  // not a normal exit
    std::string output;    // standard output and error together
};

// Runs the game's executable of the folder until it exits by itself, or until PLAY_AFTER_START_MS
// after "Starting the game...", when it is asked to close as a window close would.
GameRun runGame(const GameFolder& game) {
    const bool dropRoot = geteuid() == 0;
    if (dropRoot)
        for (const auto& entry : fs::recursive_directory_iterator(game.folder.root))
            if (lchown(entry.path().c_str(), UNPRIVILEGED, UNPRIVILEGED) != 0) ADD_FAILURE() << entry.path();
    if (dropRoot && chown(game.folder.root.c_str(), UNPRIVILEGED, UNPRIVILEGED) != 0) ADD_FAILURE();

    // A terminal, so the game's standard output is line-buffered as it is for a player, and the
    // start line shows as soon as it is written. Raw, so every line ends in a bare newline.
    int terminal = -1;
    const std::string executable = game.folder.executable();
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0) return GameRun{};
    if (pid == 0) {
        termios raw;
        if (tcgetattr(STDOUT_FILENO, &raw) == 0) {
            cfmakeraw(&raw);
            tcsetattr(STDOUT_FILENO, TCSANOW, &raw);
        }
        if (dropRoot && (setgid(UNPRIVILEGED) != 0 || setuid(UNPRIVILEGED) != 0)) _exit(122);
        setenv("XDG_DATA_HOME", game.playerData().c_str(), 1);
        if (chdir("/") != 0) _exit(120);
        execBuilt(executable, executable);
        _exit(121);
    }
    fcntl(terminal, F_SETFL, O_NONBLOCK);

    GameRun run;
    const auto begin = std::chrono::steady_clock::now();
    auto since = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
    };
    std::chrono::steady_clock::time_point started;
    bool seenStart = false, asked = false, killed = false;
    int status = 0;
    for (;;) {
        char buf[4096];
        ssize_t n;
        while ((n = read(terminal, buf, sizeof buf)) > 0) run.output.append(buf, size_t(n));
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (!seenStart && run.output.find("Starting the game...\n") != std::string::npos) {
            seenStart = true;
            started = std::chrono::steady_clock::now();
        }
        if (seenStart && !asked && since(started) >= PLAY_AFTER_START_MS) {
            kill(pid, SIGTERM);
            asked = true;
        }
        if (!killed && since(begin) >= RUN_DEADLINE_MS) {
            kill(pid, SIGKILL);
            killed = true;
            ADD_FAILURE() << "the game did not end in time";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(terminal, buf, sizeof buf)) > 0) run.output.append(buf, size_t(n));
    close(terminal);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

// What score.bin holds after the run.
enum ScoreAfter {
    SCORE_KEPT,        // the saved high score, whole
    SCORE_ZEROS,       // rewritten from an empty file: twelve zero bytes
    SCORE_CUT_CHECK,   // rewritten from a file cut inside the check word: the score, no check word
    SCORE_NOT_REPLACED,  // still the directory, FIFO or link the case put there
    SCORE_NONE,        // no score.bin in data/
};

struct BadFileCase {
    const char* name;
    void (*damage)(const GameFolder&);
    int exitCode;                    // 255 is the game's -1
    std::vector<const char*> lines;  // found in this order in the output
    bool starts;                     // "Starting the game..." is reached
    ScoreAfter score;
    Bytes configAfter;  // empty: not checked
    // score.bin in the player's folder after the run; empty: the player's folder is never used.
    Bytes playerScoreAfter = {};
    // What else the case planted, as it was after the run (null: nothing more to check).
    bool (*untouched)(const GameFolder&) = nullptr;
};

std::ostream& operator<<(std::ostream& os, const BadFileCase& c) {
    return os << c.name;
}

class BadFiles : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadFiles, MessageOutcomeAndSavedHighScore) {
    const BadFileCase& c = GetParam();
    if (!builtMediaComplete()) GTEST_SKIP() << "the game's media are not built yet (" << builtGameDir() << "/media)";
    GameFolder game;
    c.damage(game);
    const Bytes demoBefore = fs::is_regular_file(game.data("demo.bin")) ? readBytes(game.data("demo.bin")) : Bytes{};

    const GameRun run = runGame(game);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    size_t last = 0;
    for (const char* line : c.lines) {
        const size_t p = run.output.find(line, last);
        EXPECT_NE(p, std::string::npos) << "missing or out of order: " << line << "\nin:\n" << run.output;
        if (p != std::string::npos) last = p;
    }
    EXPECT_EQ(run.output.find("Starting the game...\n") != std::string::npos, c.starts) << run.output;

    const std::string score = game.data("score.bin");
    switch (c.score) {
        case SCORE_KEPT: EXPECT_EQ(readBytes(score), SAVED_SCORE); break;
        case SCORE_ZEROS: EXPECT_EQ(readBytes(score), Bytes(12, 0)); break;
        case SCORE_CUT_CHECK: EXPECT_EQ(readBytes(score), concat({le32(SAVED_HISCORE), le32(0), le32(0)})); break;
        case SCORE_NOT_REPLACED: EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(score))); break;
        case SCORE_NONE: EXPECT_FALSE(fs::exists(score)); break;
    }
    if (c.playerScoreAfter.empty())
        EXPECT_FALSE(fs::exists(game.playerData() + "/brewquake")) << "a writable game folder used the player's";
    else
        EXPECT_EQ(readBytes(game.playerSave("score.bin")), c.playerScoreAfter);
    if (!c.configAfter.empty()) {
        EXPECT_EQ(readBytes(game.data("config.bin")), c.configAfter);
    }
    // Only a recording run writes the demo.
    if (fs::is_regular_file(game.data("demo.bin"))) {
        EXPECT_EQ(readBytes(game.data("demo.bin")), demoBefore);
    }
    EXPECT_FALSE(fs::exists(score + ".tmp"));
    if (c.untouched != nullptr) {
        EXPECT_TRUE(c.untouched(game)) << "what the case planted was changed";
    }
}

const char* const STARTS_AND_SAVES[] = {"Starting the game...\n", "Writing file score.bin\n",
                                        "Writing file config.bin\n", "Shutting down the game...\n"};
std::vector<const char*> startsAndSaves(std::vector<const char*> before = {}) {
    before.insert(before.end(), std::begin(STARTS_AND_SAVES), std::end(STARTS_AND_SAVES));
    return before;
}

// A FIFO in place of the file at `path`.
void makeFifo(const std::string& path) {
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
}

// A run whose saves go to the player's folder: the reason (the end of a line of the game folder's
// file that cannot be saved), how the file is read or made there, the start and the saves.
std::vector<const char*> playersFolderSaves(std::vector<const char*> reason, const char* readOrMade) {
    std::vector<const char*> lines = {"Warning: Unable to save "};
    lines.insert(lines.end(), reason.begin(), reason.end());
    lines.insert(lines.end(), {"Saving the high score and settings in ",
                               "/player/brewquake: the game folder's data cannot take them\n", readOrMade});
    return startsAndSaves(lines);
}

const BadFileCase CASES[] = {
    // Media.
    {"MissingSound", [](const GameFolder& g) { fs::remove(g.media("sound/coffeeout.wav")); }, 255,
     {"Checking file coffeeout.wav        [ERROR]\n", "\n** File is missing. Exiting.\n"}, false, SCORE_KEPT, {}},
    {"TruncatedSound", [](const GameFolder& g) { cutInHalf(g.media("sound/menu_select.wav")); }, 0,
     startsAndSaves(), true, SCORE_KEPT, WINDOWED_X3},
    {"CorruptSound", [](const GameFolder& g) { scramble(g.media("sound/menu_move.wav"), 12); }, 0, startsAndSaves(),
     true, SCORE_KEPT, WINDOWED_X3},
    {"TruncatedMusic", [](const GameFolder& g) { cutInHalf(g.media("music/title.ogg")); }, 0, startsAndSaves(), true,
     SCORE_KEPT, WINDOWED_X3},
    {"CorruptMusic", [](const GameFolder& g) { scramble(g.media("music/title.ogg"), 58); }, 0, startsAndSaves(),
     true, SCORE_KEPT, WINDOWED_X3},
    {"TruncatedImage", [](const GameFolder& g) { cutInHalf(g.media("gfx/menu.png")); }, 1,
     {"Loading image failed: truncated PNG"}, false, SCORE_KEPT, {}},
    {"CorruptImageAfterTheStart", [](const GameFolder& g) { scramblePngData(g.media("gfx/logo.png")); }, 1,
     {"Starting the game...\n", "Loading image failed: "}, true, SCORE_KEPT, {}},
    // A medium that is not a regular file is a missing one: a FIFO never blocks the start.
    {"SoundIsAFifo", [](const GameFolder& g) { makeFifo(g.media("sound/coffeeout.wav")); }, 255,
     {"Checking file coffeeout.wav        [ERROR]\n", "\n** File is missing. Exiting.\n"}, false, SCORE_KEPT, {}},
    {"MusicIsADirectory",
     [](const GameFolder& g) {
         fs::remove(g.media("music/title.ogg"));
         fs::create_directory(g.media("music/title.ogg"));
     },
     255, {"Checking file title.ogg            [ERROR]\n", "\n** File is missing. Exiting.\n"}, false, SCORE_KEPT, {}},
    {"ImageThatIsNoPng",
     [](const GameFolder& g) {
         writeBytes(g.media("gfx/font_white.png"), {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B});
     },
     1, {"Loading image failed: not a PNG file"}, false, SCORE_KEPT, {}},

    // score.bin
    {"EmptyScore", [](const GameFolder& g) { writeBytes(g.data("score.bin"), {}); }, 0,
     startsAndSaves({"Reading file score.bin\n"}), true, SCORE_ZEROS, WINDOWED_X3},
    {"TruncatedScore",
     [](const GameFolder& g) { writeBytes(g.data("score.bin"), Bytes(SAVED_SCORE.begin(), SAVED_SCORE.begin() + 6)); },
     0, startsAndSaves({"Reading file score.bin\n"}), true, SCORE_CUT_CHECK, WINDOWED_X3},
    {"OversizedScore", [](const GameFolder& g) { writeBytes(g.data("score.bin"), concat({SAVED_SCORE, Bytes(4096, 0xAB)})); },
     0, startsAndSaves({"Reading file score.bin\n"}), true, SCORE_KEPT, WINDOWED_X3},
    // Anything but a regular file where a save should be is neither read nor replaced: the saves
    // go to the player's folder, as from a game folder that cannot take them.
    {"ScoreIsADirectory",
     [](const GameFolder& g) {
         fs::remove(g.data("score.bin"));
         fs::create_directory(g.data("score.bin"));
     },
     0, playersFolderSaves({"score.bin is not a regular file\n"}, "New file (score.bin) created!\n"), true,
     SCORE_NOT_REPLACED, {}, Bytes(12, 0)},
    {"ScoreIsAFifo", [](const GameFolder& g) { makeFifo(g.data("score.bin")); }, 0,
     playersFolderSaves({"score.bin is not a regular file\n"}, "New file (score.bin) created!\n"), true,
     SCORE_NOT_REPLACED, {}, Bytes(12, 0)},
    {"ScoreLinksToADevice",
     [](const GameFolder& g) {
         fs::remove(g.data("score.bin"));
         fs::create_symlink("/dev/null", g.data("score.bin"));
     },
     0, playersFolderSaves({"/dev/null is not a regular file\n"}, "New file (score.bin) created!\n"), true,
     SCORE_NOT_REPLACED, {}, Bytes(12, 0), [](const GameFolder&) { return fs::is_character_file("/dev/null"); }},
    {"ScoreLinksToNowhere",
     [](const GameFolder& g) {
         fs::remove(g.data("score.bin"));
         fs::create_symlink("../nowhere.bin", g.data("score.bin"));
     },
     0, playersFolderSaves({"score.bin is a link that leads nowhere\n"}, "New file (score.bin) created!\n"), true,
     SCORE_NOT_REPLACED, {}, Bytes(12, 0),
     [](const GameFolder& g) { return !fs::exists(fs::symlink_status(g.folder.root + "/nowhere.bin")); }},
    // A save the player may not write moves the saves too, starting from its high score.
    {"ReadOnlyScore", [](const GameFolder& g) { fs::permissions(g.data("score.bin"), fs::perms::owner_read); }, 0,
     playersFolderSaves({"Permission denied\n"}, "Reading file score.bin\n"), true, SCORE_KEPT, {}, SAVED_SCORE},
    // A game folder that cannot take the saves keeps them in the player's folder, starting from
    // the game folder's own copies.
    {"ReadOnlyDataFolder",
     [](const GameFolder& g) {
         fs::permissions(g.folder.data, fs::perms::owner_read | fs::perms::owner_exec);
     },
     0,
     {"Saving the high score and settings in ", "/player/brewquake: the game folder's data cannot take them\n",
      "Reading file score.bin\n", "Reading file demo.bin\n", "Reading file config.bin\n", "Starting the game...\n",
      "Writing file score.bin\n", "Writing file config.bin\n", "Shutting down the game...\n"},
     true, SCORE_KEPT, WINDOWED_X3, SAVED_SCORE},
    // With no folder for the saves at all, the game plays without saving, and says so.
    {"NoFolderForTheSaves",
     [](const GameFolder& g) {
         fs::remove_all(g.folder.data);
         writeBytes(g.folder.data, Bytes{1});
         writeBytes(g.playerData(), Bytes{1});
     },
     0,
     {"Warning: No folder can keep the high score and settings: ", ". The game plays without saving them\n",
      "Warning: Unable to open score.bin file\n", "Warning: Unable to open config.bin file\n",
      "Starting the game...\n", "Shutting down the game...\n"},
     true, SCORE_NONE, {}, {}},
    // As a system install: nothing may be written, data/ holds only the shipped demo.
    {"ReadOnlyInstall",
     [](const GameFolder& g) {
         fs::remove(g.data("score.bin"));
         fs::remove(g.data("config.bin"));
         makeReadOnly(g.folder.root);
         fs::create_directory(g.playerData());
     },
     0,
     {"Saving the high score and settings in ", "Checking file title.ogg            [OK]\n", "** All files OK.\n",
      "Warning: Unable to open score.bin file\n", "New file (score.bin) created!\n", "Reading file demo.bin\n",
      "New file (config.bin) created!\n", "Starting the game...\n", "Writing file score.bin\n",
      "Writing file config.bin\n", "Shutting down the game...\n"},
     true, SCORE_NONE, {}, Bytes(12, 0)},

    // demo.bin: read whole or in part, never written by a normal run.
    {"EmptyDemo", [](const GameFolder& g) { writeBytes(g.data("demo.bin"), {}); }, 0,
     startsAndSaves({"Reading file demo.bin\n"}), true, SCORE_KEPT, WINDOWED_X3},
    {"TruncatedDemo", [](const GameFolder& g) { cutInHalf(g.data("demo.bin")); }, 0,
     startsAndSaves({"Reading file demo.bin\n"}), true, SCORE_KEPT, WINDOWED_X3},
    {"OversizedDemo", [](const GameFolder& g) { writeBytes(g.data("demo.bin"), Bytes(6 * TOTAL_DEMO_DATA + 999, 1)); },
     0, startsAndSaves({"Reading file demo.bin\n"}), true, SCORE_KEPT, WINDOWED_X3},
    {"DemoBytesNotZeroOrOne",
     [](const GameFolder& g) {
         Bytes demo(6 * TOTAL_DEMO_DATA);
         for (size_t i = 0; i < demo.size(); i++) demo[i] = Uint8(2 + i % 250);
         writeBytes(g.data("demo.bin"), demo);
     },
     0, startsAndSaves({"Reading file demo.bin\n"}), true, SCORE_KEPT, WINDOWED_X3},
    // A demo that can be neither read nor made ends the start-up, after a normal shut-down.
    {"DemoIsADirectory",
     [](const GameFolder& g) {
         fs::remove(g.data("demo.bin"));
         fs::create_directory(g.data("demo.bin"));
     },
     255,
     {"Warning: Unable to open demo.bin file\n", "Error: Unable to create file demo.bin\n", "Failed to load media!\n",
      "Writing file score.bin\n", "Shutting down the game...\n"},
     false, SCORE_KEPT, WINDOWED_X3},
    {"DemoIsAFifo", [](const GameFolder& g) { makeFifo(g.data("demo.bin")); }, 255,
     {"Warning: Unable to open demo.bin file\n", "Error: Unable to create file demo.bin\n", "Failed to load media!\n",
      "Writing file score.bin\n", "Shutting down the game...\n"},
     false, SCORE_KEPT, WINDOWED_X3},

    // config.bin: every value no menu can set falls back to its default, and is saved so.
    {"EmptyConfig", [](const GameFolder& g) { writeBytes(g.data("config.bin"), {}); }, 0,
     startsAndSaves({"Reading file config.bin\n"}), true, SCORE_KEPT, WINDOWED_X3},
    {"ConfigWithoutItsScale", [](const GameFolder& g) { writeBytes(g.data("config.bin"), {1, 0, 0, 0}); }, 0,
     startsAndSaves({"Reading file config.bin\n"}), true, SCORE_KEPT, {1, 0, 0, 0, 3}},
    {"OversizedConfig", [](const GameFolder& g) { writeBytes(g.data("config.bin"), concat({{0, 0, 0, 0, 2}, Bytes(64, 9)})); },
     0, startsAndSaves({"Reading file config.bin\n"}), true, SCORE_KEPT, {0, 0, 0, 0, 2}},
    {"ConfigUnknownMode", [](const GameFolder& g) { writeBytes(g.data("config.bin"), {2, 0, 0, 0, 2}); }, 0,
     startsAndSaves(), true, SCORE_KEPT, {0, 0, 0, 0, 2}},
    {"ConfigAllBitsMode", [](const GameFolder& g) { writeBytes(g.data("config.bin"), {0xFF, 0xFF, 0xFF, 0xFF, 1}); },
     0, startsAndSaves(), true, SCORE_KEPT, {0, 0, 0, 0, 1}},
    {"ConfigScaleZero", [](const GameFolder& g) { writeBytes(g.data("config.bin"), {0, 0, 0, 0, 0}); }, 0,
     startsAndSaves(), true, SCORE_KEPT, WINDOWED_X3},
    {"ConfigScaleAboveFour", [](const GameFolder& g) { writeBytes(g.data("config.bin"), {0, 0, 0, 0, 5}); }, 0,
     startsAndSaves(), true, SCORE_KEPT, WINDOWED_X3},
    {"ConfigScale255WithFakeFullscreen",
     [](const GameFolder& g) { writeBytes(g.data("config.bin"), {0x01, 0x10, 0, 0, 0xFF}); }, 0, startsAndSaves(), true,
     SCORE_KEPT, {0x01, 0x10, 0, 0, 3}},
    {"ConfigIsADirectory",
     [](const GameFolder& g) {
         fs::remove(g.data("config.bin"));
         fs::create_directory(g.data("config.bin"));
     },
     0, playersFolderSaves({"config.bin is not a regular file\n"}, "New file (config.bin) created!\n"), true,
     SCORE_KEPT, {}, SAVED_SCORE},
    {"ConfigIsAFifo", [](const GameFolder& g) { makeFifo(g.data("config.bin")); }, 0,
     playersFolderSaves({"config.bin is not a regular file\n"}, "New file (config.bin) created!\n"), true,
     SCORE_KEPT, {}, SAVED_SCORE},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadFiles, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

}  // namespace
