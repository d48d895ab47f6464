// SPDX-License-Identifier: MIT
// How the data files are saved, under faults: a disk that fills up while the game saves (the real
// executable on a preloaded full disk, and on a real one where a file system may be mounted), a
// save file that is a symbolic link, and a save file with permissions of its own. The old file is
// never lost and the game always ends normally. Then the writer on its own: its stream, the files
// it will not replace and why, and what a failed save leaves behind (no file, no descriptor).
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "constants.h"
#include "platform/safefilewriter.h"
#include "support/bytes.h"
#include "support/director.h"
#include "support/gamerun.h"
#include "support/headless.h"
#include "support/sdlheap.h"

namespace fs = std::filesystem;

namespace {

const Bytes CONFIG = {0, 0, 0, 0, 2};

// What a data folder holds besides the three files: a left-over temporary file shows a save
// that was not cleaned up.
std::vector<std::string> temporaryFiles(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".tmp") found.push_back(entry.path().string());
    return found;
}

mode_t modeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & SafeFileWriter::MODE_BITS : 0;
}

// ---- A disk that fills up ----------------------------------------------------------------------

// The game's three data files as a player's earlier runs left them, score.bin at `score`.
void writeDataFiles(const std::string& data, const std::string& score, const Bytes& savedScore) {
    writeBytes(score, savedScore);
    writeBytes(data + "/config.bin", CONFIG);
    writeBytes(data + "/demo.bin", Bytes(12000, 0));
}

// What a close on a full disk (or a disk with another fault) must leave: each save says it failed
// and why (`reason`), the old files are whole, nothing is left beside them, and the game ends as
// it always does.
void expectFailedSavesKeptFiles(const GameRun& run, const std::string& data, const std::string& score,
                                const Bytes& savedScore, const std::string& reason) {
    ASSERT_TRUE(run.started) << run.output;
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* name : {"score.bin", "config.bin"}) {
        EXPECT_NE(run.output.find(std::string("Error: Unable to save ") + name + " file! " + reason + "\n"),
                  std::string::npos)
            << run.output;
    }
    EXPECT_EQ(run.output.find("Writing file"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Shutting down the game..."), std::string::npos) << run.output;
    EXPECT_EQ(readBytes(score), savedScore);
    EXPECT_EQ(readBytes(data + "/config.bin"), CONFIG);
    EXPECT_EQ(temporaryFiles(fs::path(score).parent_path().parent_path().string()), std::vector<std::string>{});
}

struct FullDiskCase {
    const char* name;
    const char* calls;  // what the full disk fails
    bool linkedScore;   // score.bin a link to ../keep/score.bin
    int error;          // what each save says
};
void PrintTo(const FullDiskCase& c, std::ostream* os) {
    *os << c.name;
}

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

// The disk is full when the game saves at its close, by a preloaded stand-in for the C library,
// which works for any user: a linked score file keeps its link too.
TEST_P(FullDisk, SavesFailAndKeepTheOldFiles) {
    SKIP_WITHOUT_MEDIA();
    const FullDiskCase& c = GetParam();
    TempGameFolder folder;
    const std::string root = fs::canonical(folder.root).string();
    const std::string data = root + "/data";
    std::string score = data + "/score.bin";
    if (c.linkedScore) {
        fs::create_directory(root + "/keep");
        fs::create_symlink("../keep/score.bin", score);
        score = root + "/keep/score.bin";
    }
    const Bytes savedScore = scoreFile(12345);
    writeDataFiles(data, score, savedScore);

    GameRunOptions options;
    // The player's folder inside the test's, should a save go there.
    options.set = {{"BREWQUAKE_FULL_DISK", root},
                   {"BREWQUAKE_FULL_DISK_CALLS", c.calls},
                   {"LD_PRELOAD", BREWQUAKE_FULL_DISK_SHIM},
                   {"XDG_DATA_HOME", root + "/player"}};
    options.closeAfterStartUp = true;
    const GameRun run = runGame(folder, options);
    if (run.output.find("full-disk shim: in place") == std::string::npos)
        GTEST_SKIP() << "the full disk could not be preloaded here:\n" << run.output;
    expectFailedSavesKeptFiles(run, data, score, savedScore, strerror(c.error));
    EXPECT_EQ(run.output.find("full-disk shim: standard input closed"), std::string::npos) << run.output;
    if (c.linkedScore) {
        EXPECT_TRUE(fs::is_symlink(data + "/score.bin"));
        EXPECT_EQ(fs::read_symlink(data + "/score.bin"), "../keep/score.bin");
    }
}

// The same on a real full disk: a small file system of its own, filled to the last byte. Only
// where the test may mount one (root with the right to mount).
TEST(FullDiskForReal, SavesFailOnAFullFileSystemAndKeepTheOldFiles) {
    SKIP_WITHOUT_MEDIA();
    TempGameFolder folder;
    const std::string data = fs::canonical(folder.data).string();
    if (mount("tmpfs", data.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
        GTEST_SKIP() << "no small file system to fill here: " << strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{data};  // before the folder goes
    const Bytes savedScore = scoreFile(12345);
    writeDataFiles(data, data + "/score.bin", savedScore);
    // Whole pages first, then single bytes, until the file system takes no more.
    FILE* filler = fopen((data + "/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    setvbuf(filler, nullptr, _IONBF, 0);
    const std::vector<char> page(4096, 'x');
    while (fwrite(page.data(), 1, page.size(), filler) == page.size()) {
    }
    while (fputc('x', filler) != EOF) {
    }
    fclose(filler);

    GameRunOptions options;
    options.closeAfterStartUp = true;
    const GameRun run = runGame(folder, options);
    expectFailedSavesKeptFiles(run, data, data + "/score.bin", savedScore, strerror(ENOSPC));
}

INSTANTIATE_TEST_SUITE_P(Faults, FullDisk,
                         ::testing::Values(FullDiskCase{"WriteFails", "write", false, ENOSPC},
                                           FullDiskCase{"OnlyTheFlushToTheDiskFails", "fsync", false, ENOSPC},
                                           FullDiskCase{"WriteFailsUnderALinkedScore", "write", true, ENOSPC},
                                           // A write that takes nothing and says nothing is a
                                           // fault of the disk's, not a reason to try again.
                                           FullDiskCase{"AWriteTakesNothing", "nothing", false, EIO},
                                           FullDiskCase{"TheCloseReportsALostWrite", "close", false, EIO}),
                         [](const ::testing::TestParamInfo<FullDiskCase>& info) { return info.param.name; });

// A save file that is a link the disk cannot read (EIO): the game does not save through it, says
// why, and keeps its saves in the player's folder; the file the link leads to stays as it was.
TEST(FaultyDisk, ALinkItCannotReadIsNotSavedThroughAndSaysWhy) {
    SKIP_WITHOUT_MEDIA();
    TempGameFolder folder;
    const std::string root = fs::canonical(folder.root).string();
    fs::create_directory(root + "/keep");
    writeBytes(root + "/keep/score.bin", scoreFile(12345));
    fs::create_symlink("../keep/score.bin", root + "/data/score.bin");
    writeBytes(root + "/data/config.bin", CONFIG);

    GameRunOptions options;
    options.set = {{"BREWQUAKE_FULL_DISK", root},
                   {"BREWQUAKE_FULL_DISK_CALLS", "readlink"},
                   {"LD_PRELOAD", BREWQUAKE_FULL_DISK_SHIM},
                   {"XDG_DATA_HOME", root + "/player"}};
    options.closeAfterStartUp = true;
    const GameRun run = runGame(folder, options);
    if (run.output.find("full-disk shim: in place") == std::string::npos)
        GTEST_SKIP() << "the faulty disk could not be preloaded here:\n" << run.output;
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    const size_t warning = run.output.find("Warning: Unable to save score.bin in ");
    ASSERT_NE(warning, std::string::npos) << run.output;
    const std::string line = run.output.substr(warning, run.output.find('\n', warning) - warning);
    const std::string reason = std::string(": ") + strerror(EIO);
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), reason.size())), reason) << line;
    EXPECT_EQ(readBytes(root + "/keep/score.bin"), scoreFile(12345));
    EXPECT_TRUE(fs::is_symlink(root + "/data/score.bin"));
    EXPECT_FALSE(readBytes(root + "/player/brewquake/config.bin").empty()) << run.output;
}

// A disk that takes each write only in part (half of it, every time): the saves carry on until
// every byte is written, and leave the same files as a disk that takes every write whole. The
// game starts without a high score, so that score.bin is made at start-up, then saved with the
// settings at the close.
TEST(ShortWrites, SavesCarryOnUntilTheWholeFileIsWritten) {
    SKIP_WITHOUT_MEDIA();
    Bytes expected[2];
    for (bool shortWrites : {false, true}) {
        SCOPED_TRACE(shortWrites ? "short writes" : "whole writes");
        TempGameFolder folder;
        const std::string root = fs::canonical(folder.root).string();
        writeBytes(root + "/data/config.bin", CONFIG);
        GameRunOptions options;
        // The player's folder inside the test's: the saves must go to data/, and a game that
        // turned to the player's folder would read its settings there, not be closed after them.
        options.set = {{"XDG_DATA_HOME", root + "/player"}};
        if (shortWrites) {
            options.set.push_back({"BREWQUAKE_FULL_DISK", root});
            options.set.push_back({"BREWQUAKE_FULL_DISK_CALLS", "short"});
            options.set.push_back({"LD_PRELOAD", BREWQUAKE_FULL_DISK_SHIM});
        }
        options.closeAfterStartUp = true;
        const GameRun run = runGame(folder, options);
        if (shortWrites && run.output.find("full-disk shim: in place") == std::string::npos)
            GTEST_SKIP() << "the short writes could not be preloaded here:\n" << run.output;
        ASSERT_TRUE(run.exited) << run.output;
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("Writing file score.bin\n"), std::string::npos) << run.output;
        EXPECT_EQ(temporaryFiles(root), std::vector<std::string>{});
        const Bytes files[2] = {readBytes(root + "/data/score.bin"), readBytes(root + "/data/config.bin")};
        for (int k = 0; k < 2; k++) {
            EXPECT_FALSE(files[k].empty());
            if (shortWrites) {
                EXPECT_EQ(files[k], expected[k]);
            } else {
                expected[k] = files[k];
            }
        }
    }
}

// ---- Links and permissions ---------------------------------------------------------------------

class SaveFiles : public DirectorTest {
protected:
    std::string dataFile(const std::string& name) { return folder->data + "/" + name; }

    // A new high score, saved at the close.
    std::string saveNewHighScore(Uint32 hiscore) {
        director->mScoreDataFile[SCORE_DATA_HISCORE] = hiscore;
        director->mScoreDataFile[SCORE_DATA_CHECK] = hiscore % SCORE_CHECK_MODULUS;
        return shutDown();
    }
};

// A player keeps the high score elsewhere through a link: the file at the end of the link is
// replaced, the link itself stays as it was, and nothing is left beside either.
TEST_F(SaveFiles, LinkedSaveFileReplacesItsTargetAndKeepsTheLink) {
    const std::string elsewhere = folder->root + "/elsewhere";
    fs::create_directories(elsewhere + "/deeper");
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it says; score.bin first
        std::string target;
    } cases[] = {
        {"relative", {{dataFile("score.bin"), "../elsewhere/score.bin"}}, elsewhere + "/score.bin"},
        {"absolute", {{dataFile("score.bin"), elsewhere + "/score.bin"}}, elsewhere + "/score.bin"},
        {"a chain of two",
         {{dataFile("score.bin"), "../elsewhere/hop"}, {elsewhere + "/hop", "deeper/score.bin"}},
         elsewhere + "/deeper/score.bin"},
    };
    Uint32 hiscore = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shutDown();
        fs::remove(dataFile("score.bin"));
        for (const auto& link : c.links) {
            fs::remove(link.first);
            fs::create_symlink(link.second, link.first);
        }
        writeBytes(c.target, scoreFile(hiscore));
        restart();
        ASSERT_NE(director, nullptr);
        EXPECT_EQ(director->mHiScore, hiscore) << "read through the link";

        hiscore += 1111;
        const std::string bye = saveNewHighScore(hiscore);
        EXPECT_NE(bye.find("Writing file score.bin\n"), std::string::npos) << bye;
        EXPECT_EQ(readBytes(c.target), scoreFile(hiscore));
        for (const auto& link : c.links) {
            EXPECT_TRUE(fs::is_symlink(link.first)) << link.first;
            EXPECT_EQ(fs::read_symlink(link.first), link.second) << link.first;
        }
        EXPECT_EQ(temporaryFiles(folder->root), std::vector<std::string>{});
        restart();
    }
}

// Links of anyone else, or to a file of anyone else, or into a folder of anyone else, are not
// followed: in a folder two users share, one could otherwise make the other's game overwrite any
// file of theirs. The game says which save it will not write there, keeps the saves in the
// player's folder instead, and what the link leads to stays as it was. Only root can hand a file
// to another user, so only root runs it; the game runs as root then, with no special case.
TEST(SaveLinks, OnlyThePlayersOwnLinksToTheirOwnFilesAreWrittenThrough) {
    SKIP_WITHOUT_MEDIA();
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user";
    const uid_t OTHER = 65534;  // nobody
    struct Case {
        const char* what;
        bool linkOfOther, targetOfOther, folderOfOther;
    };
    const Case cases[] = {
        {"another user's link to the player's file", true, false, false},
        {"the player's link to another user's file", false, true, false},
        {"the player's link into another user's folder", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempGameFolder folder;
        writeBytes(folder.data + "/config.bin", CONFIG);
        const std::string elsewhere = folder.root + "/elsewhere";
        const std::string target = elsewhere + "/precious";
        fs::create_directory(elsewhere);
        const Bytes precious = {'m', 'i', 'n', 'e'};
        writeBytes(target, precious);
        const std::string link = folder.data + "/score.bin";
        fs::create_symlink(target, link);
        const bool handedOver = (!c.linkOfOther || lchown(link.c_str(), OTHER, OTHER) == 0) &&
                                (!c.targetOfOther || chown(target.c_str(), OTHER, OTHER) == 0) &&
                                (!c.folderOfOther || chown(elsewhere.c_str(), OTHER, OTHER) == 0);
        ASSERT_TRUE(handedOver) << strerror(errno);

        GameRunOptions options;
        options.set = {{"XDG_DATA_HOME", folder.root + "/player"}};
        options.closeAfterStartUp = true;
        const GameRun run = runGame(folder, options);
        EXPECT_TRUE(run.exited && run.status == 0) << run.output;
        EXPECT_NE(run.output.find("Warning: Unable to save score.bin in "), std::string::npos)
            << run.output;
        EXPECT_EQ(readBytes(target), precious);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(readBytes(folder.root + "/player/brewquake/score.bin").size(), 12u) << run.output;
    }
}

// A save file the player gave permissions of their own keeps them (and the new contents); one
// that is new gets the usual ones.
TEST_F(SaveFiles, SavedFilesKeepTheirPermissions) {
    for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0644), mode_t(0660)}) {
        SCOPED_TRACE(std::to_string(mode));
        ASSERT_EQ(chmod(dataFile("score.bin").c_str(), mode), 0);
        ASSERT_EQ(chmod(dataFile("config.bin").c_str(), mode), 0);
        saveNewHighScore(30000 + mode);
        EXPECT_EQ(modeOf(dataFile("score.bin")), mode);
        EXPECT_EQ(modeOf(dataFile("config.bin")), mode);
        EXPECT_EQ(readBytes(dataFile("score.bin")), scoreFile(30000 + mode));
        restart();
        ASSERT_NE(director, nullptr);
    }

    // A linked file keeps the permissions of the file at its end; the link has none of its own.
    const std::string target = folder->root + "/kept-score.bin";
    shutDown();
    fs::rename(dataFile("score.bin"), target);
    fs::create_symlink(target, dataFile("score.bin"));
    ASSERT_EQ(chmod(target.c_str(), 0604), 0);
    restart();
    saveNewHighScore(41000);
    EXPECT_EQ(modeOf(target), mode_t(0604));
    EXPECT_EQ(readBytes(target), scoreFile(41000));
    restart();
}

// ---- The writer on its own ---------------------------------------------------------------------

// The descriptors the test process has open: a save leaves them as it found them.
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

// `bytes` saved to `path` as the savers save a data file, a field at a time, then the commit.
// False when the writer would not open or the commit failed (the reason in SDL_GetError).
bool save(const std::string& path, const Bytes& bytes) {
    SafeFileWriter writer(path);
    if (!writer.isOpen()) return false;
    bool ok = true;
    for (size_t at = 0; at < bytes.size(); at += sizeof(Uint32)) {
        const size_t field = std::min(sizeof(Uint32), bytes.size() - at);
        ok = ok && SDL_RWwrite(writer.file(), bytes.data() + at, field, 1) == 1;
    }
    return writer.commit(ok);
}

// A chain of `links` links in `folder` (link1 -> link2 -> ... -> file), the first one's path.
std::string linkChain(const std::string& folder, int links, const std::string& file) {
    for (int k = links; k >= 1; k--) {
        const std::string next = k == links ? file : "link" + std::to_string(k + 1);
        fs::create_symlink(next, folder + "/link" + std::to_string(k));
    }
    return folder + "/link1";
}

class Writer : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return scratch.root + "/" + name; }
    std::vector<std::string> leftOvers() const { return temporaryFiles(scratch.root); }

    TempGameFolder scratch{false};
};

// The stream gathers the fields in file order and tells how far it has come (SDL_RWtell, the
// size); it neither reads nor moves back. Nothing reaches the disk before the commit, which puts
// every byte in place, whatever the file's size.
TEST_F(Writer, FieldsAreGatheredInOrderAndOnlyTheCommitPutsThemInPlace) {
    const Bytes OLD = {'o', 'l', 'd'};
    for (size_t size : {size_t(0), size_t(1), size_t(3), size_t(12), size_t(12000)}) {
        SCOPED_TRACE(size);
        Bytes contents(size);
        for (size_t k = 0; k < size; k++) contents[k] = Uint8(k * 7 + 1);
        const std::string path = at("file.bin");
        writeBytes(path, OLD);
        {
            SafeFileWriter writer(path);
            ASSERT_TRUE(writer.isOpen()) << SDL_GetError();
            SDL_RWops* file = writer.file();
            EXPECT_EQ(SDL_RWtell(file), 0);
            for (size_t k = 0; k < size; k++) ASSERT_EQ(SDL_RWwrite(file, &contents[k], 1, 1), 1u);
            EXPECT_EQ(SDL_RWtell(file), Sint64(size));
            EXPECT_EQ(SDL_RWsize(file), Sint64(size));
            EXPECT_EQ(SDL_RWseek(file, 0, RW_SEEK_SET), -1);
            EXPECT_EQ(SDL_RWseek(file, -1, RW_SEEK_CUR), -1);
            EXPECT_EQ(SDL_RWseek(file, 0, RW_SEEK_END), -1);
            EXPECT_EQ(SDL_RWtell(file), Sint64(size)) << "a refused seek moves nothing";
            Uint8 back = 0;
            EXPECT_EQ(SDL_RWread(file, &back, 1, 1), 0u);
            EXPECT_EQ(readBytes(path), OLD) << "not before the commit";
            EXPECT_TRUE(writer.commit(true)) << SDL_GetError();
        }
        EXPECT_EQ(readBytes(path), contents);
        EXPECT_EQ(leftOvers(), std::vector<std::string>{});
    }
}

// A saver that could not write a field says so at the commit: the old file stays, whole, with
// nothing beside it, and the failure names the file.
TEST_F(Writer, AFailedFieldFailsTheCommitAndKeepsTheOldFile) {
    const std::string path = at("score.bin");
    writeBytes(path, scoreFile(777));
    SafeFileWriter writer(path);
    ASSERT_TRUE(writer.isOpen());
    ASSERT_EQ(SDL_RWwrite(writer.file(), "abcd", 4, 1), 1u);
    SDL_ClearError();
    EXPECT_FALSE(writer.commit(false));
    EXPECT_EQ(std::string(SDL_GetError()), "Unable to write " + path);
    EXPECT_EQ(readBytes(path), scoreFile(777));
    EXPECT_EQ(leftOvers(), std::vector<std::string>{});
}

// What a save will not replace, and the reason it gives: the writer does not open, canReplace
// says no, and what was there stays.
TEST_F(Writer, RefusesWhatIsNotTheSaveFileAndSaysWhy) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        std::function<std::string(const std::string& path)> reason;
    };
    const Case cases[] = {
        {"a link that leads nowhere", [](const std::string& p) { fs::create_symlink("missing.bin", p); },
         [](const std::string& p) { return p + " is a link that leads nowhere"; }},
        {"a folder", [](const std::string& p) { fs::create_directory(p); },
         [](const std::string& p) { return p + " is not a regular file"; }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         [](const std::string& p) { return p + " is not a regular file"; }},
        {"a loop of links",
         [](const std::string& p) {
             fs::create_symlink(fs::path(p).filename().string() + ".other", p);
             fs::create_symlink(fs::path(p).filename(), p + ".other");
         },
         [](const std::string&) { return std::string(strerror(ELOOP)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = at(std::string("save-") + std::to_string(&c - cases) + ".bin");
        c.make(path);
        SDL_ClearError();
        EXPECT_FALSE(SafeFileWriter::canReplace(path));
        EXPECT_EQ(std::string(SDL_GetError()), c.reason(path));
        SDL_ClearError();
        SafeFileWriter writer(path);
        EXPECT_FALSE(writer.isOpen());
        EXPECT_EQ(writer.file(), nullptr);
        EXPECT_EQ(std::string(SDL_GetError()), c.reason(path));
    }
    EXPECT_EQ(leftOvers(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(at("missing.bin")));
}

// A save follows a chain of links as far as the system itself follows one when the game reads
// the file: the file at its end is replaced. A longer chain is refused as the system refuses it.
TEST_F(Writer, FollowsAChainOfLinksAsFarAsTheSystemDoes) {
    struct Case {
        int links;
        bool followed;
    };
    for (const Case& c : {Case{1, true}, Case{39, true}, Case{40, true}, Case{41, false}}) {
        SCOPED_TRACE(c.links);
        const std::string folder = at("chain" + std::to_string(c.links));
        fs::create_directory(folder);
        writeBytes(folder + "/score.bin", scoreFile(1));
        const std::string first = linkChain(folder, c.links, "score.bin");
        ASSERT_EQ(std::ifstream(first).is_open(), c.followed) << "the system follows this chain";
        SDL_ClearError();
        EXPECT_EQ(save(first, scoreFile(2)), c.followed) << SDL_GetError();
        EXPECT_EQ(readBytes(folder + "/score.bin"), scoreFile(c.followed ? 2 : 1));
        if (!c.followed) {
            EXPECT_EQ(std::string(SDL_GetError()), strerror(ELOOP));
        }
        EXPECT_TRUE(fs::is_symlink(first));
    }
    EXPECT_EQ(leftOvers(), std::vector<std::string>{});
}

// A save path relative to the working folder (the game started as ./brewquake from its bin/, or
// from a folder of one letter) follows a relative link from the link's own folder.
TEST_F(Writer, ARelativeSavePathFollowsARelativeLinkFromItsOwnFolder) {
    // The working folder as it was, whatever ends the test.
    struct Back {
        fs::path was = fs::current_path();
        ~Back() { fs::current_path(was); }
    } back;
    fs::current_path(scratch.root);
    for (const char* folder : {"d", "data", "./d"}) {
        SCOPED_TRACE(folder);
        const std::string link = std::string(folder) + "/score.bin";
        fs::create_directories(folder);
        fs::remove(link);
        fs::create_symlink("kept.bin", link);
        writeBytes(std::string(folder) + "/kept.bin", scoreFile(5));
        EXPECT_TRUE(save(link, scoreFile(6))) << SDL_GetError();
        EXPECT_EQ(readBytes(std::string(folder) + "/kept.bin"), scoreFile(6));
        EXPECT_TRUE(fs::is_symlink(link));
    }
    EXPECT_EQ(leftOvers(), std::vector<std::string>{});
}

// A save file made anew gets the permissions fopen would give it: read and write for all, less
// the umask.
TEST_F(Writer, ANewFileGetsTheUsualPermissionsLessTheUmask) {
    for (mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        SCOPED_TRACE(std::to_string(mask));
        const std::string path = at("new-" + std::to_string(mask) + ".bin");
        const mode_t was = umask(mask);
        const bool saved = save(path, scoreFile(3));
        umask(was);
        ASSERT_TRUE(saved) << SDL_GetError();
        EXPECT_EQ(modeOf(path), mode_t(0666 & ~mask));
    }
}

// Failed saves and successful ones alike leave no descriptor open and none closed, also in a
// game started with its standard input closed (a launcher may close it), where the files the save
// opens get descriptor 0. A save that fails on the way leaves the old file and nothing beside it.
TEST_F(Writer, SavesLeaveTheDescriptorsAsTheyFoundThem) {
    const std::string path = at("score.bin");
    struct Case {
        const char* what;
        bool stdinClosed;
        std::function<void()> before;  // after the writer opened, before the commit
        rlim_t fileSizeLimit;          // RLIM_INFINITY, or less than the save
        const char* failure;           // nullptr when the save succeeds
    };
    const Case cases[] = {
        {"a save", false, [] {}, RLIM_INFINITY, nullptr},
        {"a save with standard input closed", true, [] {}, RLIM_INFINITY, nullptr},
        {"a write that fails", false, [] {}, 5, strerror(EFBIG)},
        {"a write that fails with standard input closed", true, [] {}, 5, strerror(EFBIG)},
        {"a folder in the file's place by the commit", false, [&] { fs::remove(path); fs::create_directory(path); },
         RLIM_INFINITY, strerror(EISDIR)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path);
        writeBytes(path, scoreFile(10));
        // Standard input as it was, whatever ends the case.
        struct KeptStdin {
            int fd = dup(0);
            ~KeptStdin() {
                dup2(fd, 0);
                close(fd);
            }
        } kept;
        ASSERT_GE(kept.fd, 0);
        if (c.stdinClosed) close(0);
        const std::set<int> before = openDescriptors();

        bool saved = false;
        {
            SafeFileWriter writer(path);
            ASSERT_TRUE(writer.isOpen());
            const Bytes score = scoreFile(11);
            const bool wrote = SDL_RWwrite(writer.file(), score.data(), score.size(), 1) == 1;
            c.before();
            // The limit holds for the whole process, the test's own log file too: only around
            // the commit, with the signal that would end the process ignored.
            struct rlimit was;
            getrlimit(RLIMIT_FSIZE, &was);
            struct rlimit limit = was;
            limit.rlim_cur = c.fileSizeLimit;
            void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &limit);
            saved = writer.commit(wrote);
            setrlimit(RLIMIT_FSIZE, &was);
            signal(SIGXFSZ, oldHandler);
        }
        const std::set<int> after = openDescriptors();
        const std::string error = SDL_GetError();

        EXPECT_EQ(after, before);
        EXPECT_EQ(saved, c.failure == nullptr);
        if (c.failure != nullptr) {
            EXPECT_EQ(error, c.failure);
            if (fs::is_regular_file(path)) {
                EXPECT_EQ(readBytes(path), scoreFile(10));
            }
        } else {
            EXPECT_EQ(readBytes(path), scoreFile(11));
        }
        EXPECT_EQ(leftOvers(), std::vector<std::string>{});
    }
}

// The writer's stream is SDL's: every writer gives back what it took from SDL's heap, whether it
// opened, saved, or was dropped without a commit.
TEST_F(Writer, EveryWriterGivesBackItsStream) {
    fs::create_directory(at("folder"));
    SdlHeap sdl;
    {
        SafeFileWriter dropped(at("dropped.bin"));
        EXPECT_TRUE(dropped.isOpen());
    }
    EXPECT_EQ(sdl.held(), 0) << "dropped without a commit";
    EXPECT_TRUE(save(at("saved.bin"), scoreFile(4)));
    EXPECT_EQ(sdl.held(), 0) << "saved";
    {
        SafeFileWriter refused(at("folder"));
        EXPECT_FALSE(refused.isOpen());
    }
    EXPECT_EQ(sdl.held(), 0) << "refused";
}

// Only root can hand a link to another user: another user's link is refused, and says so.
TEST_F(Writer, AnotherUsersLinkIsRefusedAndSaysSo) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user";
    const uid_t OTHER = 65534;  // nobody
    writeBytes(at("mine.bin"), scoreFile(8));
    const std::string link = at("score.bin");
    fs::create_symlink("mine.bin", link);
    ASSERT_EQ(lchown(link.c_str(), OTHER, OTHER), 0) << strerror(errno);
    SDL_ClearError();
    EXPECT_FALSE(SafeFileWriter::canReplace(link));
    EXPECT_EQ(std::string(SDL_GetError()), link + " is a link of another user");
    EXPECT_FALSE(save(link, scoreFile(9)));
    EXPECT_EQ(readBytes(at("mine.bin")), scoreFile(8));
}

}  // namespace
