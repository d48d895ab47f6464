// SPDX-License-Identifier: MIT
// What a kill or a power cut leaves of the saves, with the real executable.
//
// Asked to close (SIGTERM) and then killed outright (SIGKILL) at a random moment around its saves,
// again and again: score.bin must always still hold the saved high score, as the old file or a
// whole new one, never a cut or empty one. And since no kill can show what a power cut loses, a
// preload library logs how each save reaches the disk: the new file's data flushed before it
// replaces the old one, the folder flushed after.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "constants.h"
#include "support/headless.h"
#include "support/program.h"

namespace fs = std::filesystem;

namespace {

const Uint32 SAVED_HISCORE = 12345;
const int KILL_RUNS = 30;
const int START_TIMEOUT_MS = 15000;

using Clock = std::chrono::steady_clock;

long long microsSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t).count();
}

void writeLE32(std::vector<Uint8>& out, Uint32 v) {
    for (int i = 0; i < 4; i++) out.push_back(Uint8(v >> (8 * i)));
}

Uint32 readLE32(const std::vector<Uint8>& in, size_t at) {
    return Uint32(in[at]) | Uint32(in[at + 1]) << 8 | Uint32(in[at + 2]) << 16 | Uint32(in[at + 3]) << 24;
}

std::vector<Uint8> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<Uint8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A saved high score with its check word, as the game writes it; a fresh file (new inode).
void writeSavedScore(const std::string& path) {
    std::vector<Uint8> bytes;
    writeLE32(bytes, SAVED_HISCORE);
    writeLE32(bytes, SAVED_HISCORE % SCORE_CHECK_MODULUS);
    writeLE32(bytes, 0);
    fs::remove(path);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

ino_t inodeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Events of the data directory, to know when start-up has read the files and when the saves run.
class DataDirWatch {
public:
    explicit DataDirWatch(const std::string& dir) {
        mFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (mFd >= 0) inotify_add_watch(mFd, dir.c_str(), IN_CREATE | IN_OPEN | IN_CLOSE | IN_MOVED_TO);
    }
    ~DataDirWatch() {
        if (mFd >= 0) close(mFd);
    }
    bool ok() const { return mFd >= 0; }
    // Waits for an event of `mask` on a file whose name begins with `prefix` (so "score.bin"
    // also stands for its temporary file); false after `timeoutMs`. The events before the match
    // are used up, those after it wait for the next call: one read often brings the score's and
    // the config's saves together.
    bool waitFor(Uint32 mask, const std::string& prefix, int timeoutMs) {
        const Clock::time_point start = Clock::now();
        for (;;) {
            while (mAt < mPending.size()) {
                const inotify_event* e = reinterpret_cast<const inotify_event*>(mPending.data() + mAt);
                mAt += sizeof(inotify_event) + e->len;
                if ((e->mask & mask) && e->len > 0 && std::string(e->name).rfind(prefix, 0) == 0) return true;
            }
            mPending.resize(EVENT_BUFFER_BYTES);
            mAt = 0;
            const ssize_t n = read(mFd, mPending.data(), mPending.size());
            mPending.resize(n > 0 ? size_t(n) : 0);
            if (n > 0) continue;
            const long long left = timeoutMs - microsSince(start) / 1000;
            if (left <= 0) return false;
            pollfd pfd = {mFd, POLLIN, 0};
            poll(&pfd, 1, int(left));
        }
    }
    // Throws away every event so far.
    void forget() { waitFor(0, "", 0); }

private:
    static constexpr size_t EVENT_BUFFER_BYTES = 4096;
    int mFd = -1;
    // What the last read brought (whole events, as the kernel never splits one) and how much of
    // it has been looked at. A vector's storage is aligned for any event record.
    std::vector<char> mPending;
    size_t mAt = 0;
};

// The built executable on the folder's files (argv[0] names the folder's bin/), headless, its
// output discarded; `env` is set for it alone, `option` given on its command line.
pid_t startGame(const TempGameFolder& folder, const std::vector<std::pair<std::string, std::string>>& env = {},
                const char* option = nullptr) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        for (const auto& variable : env) setenv(variable.first.c_str(), variable.second.c_str(), 1);
        const std::string exe = builtGameDir() + "/bin/brewquake";
        const std::string arg0 = folder.executable();
        std::vector<std::string> args;
        if (option != nullptr) args.push_back(option);
        execBuilt(exe, arg0, args);
        _exit(121);
    }
    return pid;
}

// How a run ended relative to the score's save.
enum Outcome { KILLED_BEFORE_SAVES, KILLED_IN_SCORE_SAVE, KILLED_AFTER_SCORE_SAVE, EXITED, OUTCOMES };

}  // namespace

TEST(SaveKill, KillDuringTheSavesNeverLosesTheHighScore) {
    if (!builtMediaComplete()) GTEST_SKIP() << "the game's media are not built yet (" << builtGameDir() << "/media)";
    TempGameFolder folder;
    const std::string score = folder.data + "/score.bin";
    DataDirWatch watch(folder.data);
    ASSERT_TRUE(watch.ok()) << strerror(errno);

    // One clean close first: it creates demo.bin and config.bin, so every later start-up reads
    // the same three files, and it times the saves on this machine.
    writeSavedScore(score);
    pid_t pid = startGame(folder);
    // Start-up has read config.bin, the last data file it reads, or made it.
    ASSERT_TRUE(watch.waitFor(IN_CLOSE, "config.bin", START_TIMEOUT_MS)) << "start-up did not finish";
    kill(pid, SIGTERM);
    Clock::time_point term = Clock::now();
    ASSERT_TRUE(watch.waitFor(IN_OPEN | IN_CREATE, "score.bin", START_TIMEOUT_MS));
    const long long saveStartUs = microsSince(term);
    ASSERT_TRUE(watch.waitFor(IN_MOVED_TO | IN_CLOSE_WRITE, "config.bin", START_TIMEOUT_MS));
    const long long savesEndUs = microsSince(term);
    int status = 0;
    waitpid(pid, &status, 0);
    const long long exitUs = microsSince(term);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    SCOPED_TRACE("random seed " + std::to_string(seed));
    int outcomes[OUTCOMES] = {};
    int leftTemp = 0;

    for (int run = 0; run < KILL_RUNS; run++) {
        // A score.bin.tmp left by an earlier kill stays: the next save must cope with it.
        writeSavedScore(score);
        watch.forget();  // the events of the run before
        const ino_t before = inodeOf(score);
        pid = startGame(folder);
        ASSERT_TRUE(watch.waitFor(IN_CLOSE, "config.bin", START_TIMEOUT_MS)) << "run " << run;
        kill(pid, SIGTERM);
        term = Clock::now();
        long long delayUs;
        bool saveStarted = false;
        if (run % 2 == 0) {
            // Anywhere from the close request to a little after the game would have ended.
            delayUs = std::uniform_int_distribution<long long>(0, exitUs * 5 / 4)(random);
        } else {
            // Inside the saves themselves, from the opening of the score's file to the config's.
            ASSERT_TRUE(watch.waitFor(IN_OPEN | IN_CREATE, "score.bin", START_TIMEOUT_MS)) << "run " << run;
            saveStarted = true;
            delayUs = std::uniform_int_distribution<long long>(0, (savesEndUs - saveStartUs) * 3 / 2)(random);
            delayUs += microsSince(term);
        }
        const long long left = delayUs - microsSince(term);
        if (left > 0) std::this_thread::sleep_for(std::chrono::microseconds(left));
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);

        saveStarted = saveStarted || watch.waitFor(IN_OPEN | IN_CREATE, "score.bin", 0);
        Outcome outcome = EXITED;
        if (!WIFEXITED(status)) {
            if (inodeOf(score) != before)
                outcome = KILLED_AFTER_SCORE_SAVE;
            else
                outcome = saveStarted ? KILLED_IN_SCORE_SAVE : KILLED_BEFORE_SAVES;
        }
        outcomes[outcome]++;
        if (outcome == KILLED_IN_SCORE_SAVE && fs::exists(score + ".tmp")) leftTemp++;

        const std::vector<Uint8> bytes = readFile(score);
        ASSERT_EQ(bytes.size(), 12u) << "run " << run << ", killed " << delayUs << " us after SIGTERM";
        const Uint32 hiscore = readLE32(bytes, 0);
        EXPECT_GE(hiscore, SAVED_HISCORE) << "run " << run;
        EXPECT_EQ(readLE32(bytes, 4), hiscore % SCORE_CHECK_MODULUS) << "run " << run;
    }
    printf("SaveKill: saves start %lld us and end %lld us after SIGTERM, exit at %lld us; of %d kills: "
           "%d before the saves, %d inside the score's save, %d after it, %d too late (the game had "
           "exited); %d left a score.bin.tmp behind\n",
           saveStartUs, savesEndUs, exitUs, KILL_RUNS, outcomes[KILLED_BEFORE_SAVES], outcomes[KILLED_IN_SCORE_SAVE],
           outcomes[KILLED_AFTER_SCORE_SAVE], outcomes[EXITED], leftTemp);
}

// ---- Durability -----------------------------------------------------------------------------

namespace {

// One line of the preload library's log (tests/support/synclog.c).
struct SyncEvent {
    std::string kind;  // open, data, sync, syncall, rename
    std::string path;
    std::string other;  // the new name of a rename, r or w of an open
};

std::vector<SyncEvent> readSyncLog(const std::string& path) {
    std::vector<SyncEvent> events;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        SyncEvent e;
        std::istringstream fields(line);
        std::getline(fields, e.kind, '\t');
        std::getline(fields, e.path, '\t');
        std::getline(fields, e.other, '\t');
        events.push_back(e);
    }
    return events;
}

bool logMentions(const std::string& path, const std::string& text) {
    std::ifstream in(path);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.find(text) != std::string::npos;
}

// What keeps the last save of the data file `name` from surviving a power cut; empty when
// nothing does. Wherever the save goes, it must write a new file, flush that file's data to the
// disk, rename it over the old one, and then flush the folder, which holds the new name.
std::string durabilityFault(const std::vector<SyncEvent>& log, const std::string& name) {
    int renamed = -1;
    for (int i = 0; i < int(log.size()); i++) {
        if (log[i].kind == "rename" && fs::path(log[i].other).filename() == name) renamed = i;
    }
    if (renamed < 0) return "no file is renamed onto " + name;
    const std::string temp = log[renamed].path;
    const std::string folder = fs::path(log[renamed].other).parent_path();

    int written = -1;
    for (int i = 0; i < renamed; i++) {
        if (log[i].path == temp && (log[i].kind == "data" || log[i].kind == "open")) written = i;
    }
    if (written < 0) return temp + " is renamed onto " + name + " but never written";
    bool dataSynced = false;
    for (int i = written + 1; i < renamed; i++)
        dataSynced = dataSynced || (log[i].kind == "sync" && log[i].path == temp) || log[i].kind == "syncall";
    if (!dataSynced) return "the data of " + temp + " is not flushed to the disk between its last write and its rename";

    for (int i = renamed + 1; i < int(log.size()); i++) {
        if ((log[i].kind == "sync" && log[i].path == folder) || log[i].kind == "syncall") return "";
    }
    return "the folder " + folder + " is not flushed after " + name + " is renamed into it";
}

// The calls of the log that touch the data files or flush anything, one a line, for a message.
std::string dataFileCalls(const std::vector<SyncEvent>& log) {
    std::string calls;
    for (const SyncEvent& e : log) {
        if (e.path.find(".bin") != std::string::npos || e.kind == "sync" || e.kind == "syncall")
            calls += e.kind + " " + e.path + " " + e.other + "\n";
    }
    return calls;
}

}  // namespace

TEST(SaveDurability, EachSaveIsOnTheDiskBeforeItReplacesTheOldFileAndItsFolderAfter) {
    if (!builtMediaComplete()) GTEST_SKIP() << "the game's media are not built yet (" << builtGameDir() << "/media)";
    TempGameFolder folder;
    const std::string log = folder.root + "/sync.log";
    // A recording run, so that the demo is saved as well.
    const pid_t pid = startGame(folder, {{"LD_PRELOAD", BREWQUAKE_SYNC_LOG_SHIM}, {"BREWQUAKE_SYNC_LOG", log}},
                                "--record-demo");
    bool started = false;
    for (int waited = 0; waited < START_TIMEOUT_MS && !started; waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        started = logMentions(log, "config.bin");
    }
    kill(pid, started ? SIGTERM : SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(started) << "start-up never read config.bin, or nothing was logged (" << log << ")";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    const std::vector<SyncEvent> events = readSyncLog(log);
    const std::string trace = dataFileCalls(events);
    for (const char* name : {"score.bin", "config.bin", "demo.bin"})
        EXPECT_EQ(durabilityFault(events, name), "") << "the saves' calls in order:\n" << trace;
}

// A file missing at start-up is made the way a save is, so that a kill or a power cut right after
// the start leaves it whole or not there at all, never empty.
TEST(SaveDurability, AFileMadeAtStartUpIsOnTheDiskBeforeItHasItsName) {
    if (!builtMediaComplete()) GTEST_SKIP() << "the game's media are not built yet (" << builtGameDir() << "/media)";
    TempGameFolder folder;
    const std::string log = folder.root + "/sync.log";
    const pid_t pid = startGame(folder, {{"LD_PRELOAD", BREWQUAKE_SYNC_LOG_SHIM}, {"BREWQUAKE_SYNC_LOG", log}});
    // config.bin is the last one made.
    bool made = false;
    for (int waited = 0; waited < START_TIMEOUT_MS && !made; waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        made = durabilityFault(readSyncLog(log), "config.bin").empty();
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    const std::vector<SyncEvent> events = readSyncLog(log);
    const std::string trace = dataFileCalls(events);
    for (const char* name : {"score.bin", "config.bin", "demo.bin"})
        EXPECT_EQ(durabilityFault(events, name), "") << "the start-up's calls in order:\n" << trace;
    EXPECT_EQ(fs::file_size(folder.data + "/score.bin"), 12u);
    EXPECT_EQ(fs::file_size(folder.data + "/demo.bin"), 12000u);
    EXPECT_EQ(fs::file_size(folder.data + "/config.bin"), 5u);
}
