// SPDX-License-Identifier: MIT
// How the data files are saved, under faults: a disk that fills up while the game saves (the real
// executable on a preloaded full disk, and on a real one where a file system may be mounted), a
// save file that is a symbolic link, and a save file with permissions of its own. The old file is
// never lost and the game always ends normally.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "constants.h"
#include "platform/safefilewriter.h"
#include "support/bytes.h"
#include "support/director.h"
#include "support/gamerun.h"
#include "support/headless.h"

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

// What a close on a full disk must leave: each save says it failed and why, the old files are
// whole, nothing is left beside them, and the game ends as it always does.
void expectFailedSavesKeptFiles(const GameRun& run, const std::string& data, const std::string& score,
                                const Bytes& savedScore) {
    ASSERT_TRUE(run.started) << run.output;
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* name : {"score.bin", "config.bin"}) {
        EXPECT_NE(run.output.find(std::string("Error: Unable to save ") + name + " file! No space left on device\n"),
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
    options.set = {{"BREWQUAKE_FULL_DISK", root},
                   {"BREWQUAKE_FULL_DISK_CALLS", c.calls},
                   {"LD_PRELOAD", BREWQUAKE_FULL_DISK_SHIM}};
    options.closeAfterStartUp = true;
    const GameRun run = runGame(folder, options);
    if (run.output.find("full-disk shim: in place") == std::string::npos)
        GTEST_SKIP() << "the full disk could not be preloaded here:\n" << run.output;
    expectFailedSavesKeptFiles(run, data, score, savedScore);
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
    expectFailedSavesKeptFiles(run, data, data + "/score.bin", savedScore);
}

INSTANTIATE_TEST_SUITE_P(Faults, FullDisk,
                         ::testing::Values(FullDiskCase{"WriteFails", "write", false},
                                           FullDiskCase{"OnlyTheFlushToTheDiskFails", "fsync", false},
                                           FullDiskCase{"WriteFailsUnderALinkedScore", "write", true}),
                         [](const ::testing::TestParamInfo<FullDiskCase>& info) { return info.param.name; });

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

}  // namespace
