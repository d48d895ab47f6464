// SPDX-License-Identifier: MIT
// The resource catalogue, media loading per state, the saved data files and the game reset,
// through the real start-up path in temporary game folders. The media here are stand-ins that
// load (one-colour pictures, silent sounds), so these tests do not wait for the built media.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "game/gamedirector.h"
#include "game/menu.h"
#include "gfx/animatedsprite.h"
#include "gfx/ltexture.h"
#include "gfx/movingsprite.h"
#include "gfx/smartsprite.h"
#include "gfx/sprite.h"
#include "gfx/text2.h"
#include "play/balloon.h"
#include "play/player.h"
#include "support/bytes.h"
#include "support/director.h"
#include "support/headless.h"
#include "support/scopedenv.h"

namespace fs = std::filesystem;

namespace {

// Position of `needle` in `text`, or npos; for checking the order of lines.
size_t at(const std::string& text, const std::string& needle) {
    // A missing needle gives npos, the largest size_t. So a result of 0u means the text starts
    // with the needle, and EXPECT_LT fails when its first needle is absent.
    return text.find(needle);
}

// A game folder with stand-in media; data files may be placed before the director starts.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDrivers();
        // Each test gets its own game folder, so the files that one director writes at exit cannot
        // be read by the next test.
        folder = std::make_unique<TempGameFolder>(false);
        writePlaceholderMedia(folder->media, PICTURE_R, PICTURE_G, PICTURE_B);
    }
    void TearDown() override {
        // The director goes before the folder because its destructor still writes score.bin and
        // config.bin there. After a test that called shutDown() itself the pointer is null and
        // this does nothing; after a failed ASSERT, which leaves the test body early, this is what
        // ends the director.
        if (director) shutDown();
        folder.reset();
    }

    // The path is built from the current folder on each call, so tests that replace `folder` in a
    // loop get paths in the new one.
    std::string dataFile(const char* name) const { return folder->data + "/" + name; }

    // Starts the director as the game does; returns what start-up wrote.
    std::string start() {
        std::string out;
        // The old pointer is overwritten, so a test that starts twice must call shutDown() in
        // between. The result is not checked here; callers do that with ASSERT_NE before they use
        // the director.
        director = startDirector(*folder, &out);
        return out;
    }
    // Ends the run and returns what the destructor printed, which is how the tests see which files
    // were saved.
    std::string shutDown() {
        GameDirector* d = director;
        // Cleared before the delete, so that TearDown() cannot delete the same director a second
        // time.
        director = nullptr;
        return captureStdout([&] { delete d; });
    }

    // Three different values, so that a swapped colour channel shows when the pixels are read
    // back.
    static const Uint8 PICTURE_R = 10, PICTURE_G = 200, PICTURE_B = 30;
    std::unique_ptr<TempGameFolder> folder;
    // Owned by the fixture although it is a raw pointer: shutDown() deletes it, either from the
    // test or from TearDown().
    GameDirector* director = nullptr;
};

// ---- Catalogue ---------------------------------------------------------------------------------

TEST(GameDirectorCatalogue, ExecutablePathIsTheDirectoryOfTheCommand) {
    struct Case {
        const char* argv0;
        const char* base;
    };
    // Both kinds of separator count, and the cut is at the last one of either kind:
    // "bin\mixed/brewquake" loses "/brewquake" and keeps the backslash before "mixed".
    const Case cases[] = {
        {"/opt/brewquake/bin/brewquake", "/opt/brewquake/bin"},
        {"build/game/bin/brewquake", "build/game/bin"},
        {"./brewquake", "."},
        {"C:\\games\\brewquake\\bin\\brewquake.exe", "C:\\games\\brewquake\\bin"},
        {"bin\\mixed/brewquake", "bin\\mixed"},
    };
    TempGameFolder folder(false);
    GameDirector* director = new GameDirector();
    for (const Case& c : cases) {
        director->setExecutablePath(c.argv0);
        EXPECT_EQ(director->mExecutablePath, c.base) << c.argv0;
    }
    // setFileList() joins its paths to the base that is set at that moment. The base therefore
    // goes back to the temporary folder first, and the director is deleted with file paths that
    // lie inside that folder instead of in the last row's made-up one.
    director->setExecutablePath(folder.executable());
    director->setFileList();
    captureStdout([&] { delete director; });
}

TEST(GameDirectorCatalogue, BareCommandNameUsesTheRunningExecutablesDirectory) {
#ifdef _WIN32
    // GTEST_SKIP returns from the test, so the code below is still compiled on Windows but does
    // not run there.
    GTEST_SKIP() << "this test asks /proc/self/exe where it runs";
#endif
    // Found on PATH, the name alone says nothing of where the game lives.
    const fs::path self = fs::read_symlink("/proc/self/exe").parent_path();
    TempGameFolder folder(false);
    GameDirector* director = new GameDirector();
    // With no separator in the name there is no directory part to cut off, so the base has to come
    // from somewhere other than the argument.
    director->setExecutablePath("brewquake");
    // Compared as paths and not as text, so a doubled separator would not count as a difference.
    EXPECT_EQ(fs::path(director->mExecutablePath), self);
    director->setExecutablePath(folder.executable());
    director->setFileList();
    captureStdout([&] { delete director; });
}

TEST(GameDirectorCatalogue, SymlinkedLauncherLeadsToTheExecutablesFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "a launcher link is a POSIX install's; Windows starts the executable by its own path";
#endif
    // As a package installs it: /usr/games/brewquake leading to the game folder's bin/brewquake.
    TempGameFolder folder(false);
    { std::ofstream(folder.executable()) << "#!/bin/sh\n"; }
    const fs::path games = fs::path(folder.root) / "games";
    // Makes "games" and "more" in one call; the links below need both to exist.
    fs::create_directories(games / "more");
    fs::create_symlink(folder.executable(), games / "absolute");
    // A relative link is resolved from the directory that holds it, not from the working
    // directory: games/../bin/brewquake is the executable.
    fs::create_symlink("../bin/brewquake", games / "relative");
    // Two hops: games/more/../absolute is the first link, which in turn leads to the executable.
    // Following a single link would end in "games" and fail the check.
    fs::create_symlink("../absolute", games / "more" / "chained");
    // The temporary folder may itself be reached through links, so the expected path is resolved
    // in full before it is compared with a resolved one.
    const fs::path bin = fs::canonical(folder.bin);
    GameDirector* director = new GameDirector();
    for (const char* name : {"absolute", "relative", "more/chained"}) {
        director->setExecutablePath((games / name).string());
        EXPECT_EQ(fs::path(director->mExecutablePath), bin) << name;
    }
    // The executable itself keeps the folder as it was given.
    director->setExecutablePath(folder.bin + "/../bin/brewquake");
    // Compared as text on purpose: the "/.." must survive. The last part of this path is a plain
    // file and not a link, so nothing is to be resolved.
    EXPECT_EQ(director->mExecutablePath, folder.bin + "/../bin");
    director->setExecutablePath(folder.executable());
    director->setFileList();
    captureStdout([&] { delete director; });
}

TEST(GameDirectorCatalogue, FileListJoinsTheBaseAndEveryRelativePath) {
    TempGameFolder folder(false);
    GameDirector* director = new GameDirector();
    director->setExecutablePath(folder.executable());
    director->setFileList();
    // Ends with a separator because the catalogue's own paths begin with "../", which leads from
    // bin/ up to the game folder and then down into data/ or media/.
    const std::string base = folder.bin + "/";
    EXPECT_EQ(director->mBinFile[BINFILE_SCORE].file, base + "../data/score.bin");
    EXPECT_EQ(director->mBinFile[BINFILE_DEMO].file, base + "../data/demo.bin");
    EXPECT_EQ(director->mBinFile[BINFILE_CONFIG].file, base + "../data/config.bin");
    EXPECT_EQ(director->mMusic[MUSIC_INTRO].file, base + "../media/music/intro.ogg");
    EXPECT_EQ(director->mMusic[MUSIC_TITLE].file, base + "../media/music/title.ogg");
    EXPECT_EQ(director->mSound[SOUND_BALLON].file, base + "../media/sound/balloon.wav");
    EXPECT_EQ(director->mSound[SOUND_PLAYER_COLLISION].file, base + "../media/sound/player_collision.wav");
    EXPECT_EQ(director->mSound[SOUND_BUBBLE4].file, base + "../media/sound/bubble4.wav");
    EXPECT_EQ(director->mTexture[TEXTURE_BALLOON].file, base + "../media/gfx/balloon.png");
    EXPECT_EQ(director->mTexture[TEXTURE_FONT_NOKIA].file, base + "../media/gfx/font_nokia.png");
    EXPECT_EQ(director->mTexture[TEXTURE_PLAYER_DEATH].file, base + "../media/gfx/player_death.png");
    EXPECT_EQ(director->mTexture[TEXTURE_TITLE].file, base + "../media/gfx/title.png");
    // setFileList() also makes the texture object of every entry, before any picture is loaded.
    // loadedTextures() depends on that, since it asks each object for its width without a null
    // check.
    for (const auto& t : director->mTexture) EXPECT_NE(t.texture, nullptr);
    captureStdout([&] { delete director; });
}

TEST_F(StartUpTest, FileCheckReportsEveryFileAndFailsOnOneMissingSound) {
    GameDirector* checker = new GameDirector();
    checker->setExecutablePath(folder->executable());
    checker->setFileList();

    bool ok = false;
    // captureStdout() hands back the printed text, so the check's own result leaves the lambda
    // through the captured `ok`.
    std::string report = captureStdout([&] { ok = checker->checkFileList(); });
    EXPECT_TRUE(ok);
    // Names are padded to 20 characters and a space follows: intro.ogg has 9 characters, so 12
    // spaces stand before the bracket, while player_collision.wav has exactly 20 and gets one.
    // Position 0 also shows that nothing is printed before the music section.
    EXPECT_EQ(at(report, "\n>> MUSIC FILES\nChecking file intro.ogg            [OK]\n"), 0u) << report;
    // The longest name fills the padding exactly.
    EXPECT_NE(at(report, "Checking file player_collision.wav [OK]\n"), std::string::npos);
    EXPECT_LT(at(report, "\n>> SOUND FILES\n"), at(report, "\n>> TEXTURE FILES\n"));
    const std::string allOk = "Checking file title.png            [OK]\n\n** All files OK.\n\n";
    // Without this guard a shorter report would make the unsigned subtraction below wrap round,
    // and substr() would throw instead of giving a readable failure.
    ASSERT_GE(report.size(), allOk.size());
    EXPECT_EQ(report.substr(report.size() - allOk.size()), allOk);

    fs::remove(folder->media + "/sound/itemdrop.wav");
    report = captureStdout([&] { ok = checker->checkFileList(); });
    EXPECT_FALSE(ok);
    size_t oks = 0, errors = 0;
    // Each search starts one character after the last hit, so the loop visits every tag once and
    // ends at npos.
    for (size_t p = report.find("[OK]"); p != std::string::npos; p = report.find("[OK]", p + 1)) oks++;
    for (size_t p = report.find("[ERROR]"); p != std::string::npos; p = report.find("[ERROR]", p + 1)) errors++;
    // There are 34 media files in the list, so with one removed 33 stay good. Adding a file to the
    // catalogue changes this number.
    EXPECT_EQ(oks, 33u);
    EXPECT_EQ(errors, 1u);
    EXPECT_NE(at(report, "Checking file itemdrop.wav         [ERROR]\n"), std::string::npos);
    // Every file is still tried after the failure.
    EXPECT_LT(at(report, "itemdrop.wav"), at(report, "Checking file bubble4.wav"));
    const std::string ending = "\n** File is missing. Exiting.\n\n";
    EXPECT_EQ(report.substr(report.size() - ending.size()), ending);
    captureStdout([&] { delete checker; });
}

TEST_F(StartUpTest, FailedFileCheckSaysWhichFolderItLookedIn) {
    // title.png is the last file of the list, so the message about the folder follows directly
    // after its line and one string can cover both.
    fs::remove(folder->media + "/gfx/title.png");
    GameDirector* checker = new GameDirector();
    // A path with a detour, as a launcher may give it: the message names the real folder.
    checker->setExecutablePath(folder->bin + "/../bin/brewquake");
    checker->setFileList();
    // Starts as the opposite of the expected result, so a check that never set it would fail the
    // test.
    bool ok = true;
    const std::string report = captureStdout([&] { ok = checker->checkFileList(); });
    EXPECT_FALSE(ok);
    // canonical() removes the "/../bin" detour. The director itself keeps the detour in its base
    // path, as the symlink test shows, so the message has to resolve it when it is printed.
    EXPECT_NE(at(report, "Checking file title.png            [ERROR]\n\nThe media were looked for in " +
                             fs::canonical(folder->media).string() + "\n\n** File is missing. Exiting.\n\n"),
              std::string::npos)
        << report;
    captureStdout([&] { delete checker; });
}

// ---- Data files --------------------------------------------------------------------------------

TEST_F(StartUpTest, FirstRunCreatesTheThreeFilesAndSavesScoreAndConfigAtExit) {
    const std::string out = start();
    ASSERT_NE(director, nullptr);

    // Three pairs of warning and creation, in the order score, demo, config. The last line also
    // holds the blank line that closes the block.
    const char* lines[] = {
        "Warning: Unable to open score.bin file\n",  "New file (score.bin) created!\n",
        "Warning: Unable to open demo.bin file\n",   "New file (demo.bin) created!\n",
        "Warning: Unable to open config.bin file\n", "New file (config.bin) created!\n\n",
    };
    size_t last = 0;
    for (const char* line : lines) {
        // Searching from the previous hit makes the order part of the test: a line that was
        // printed too early is not found and gives npos.
        const size_t p = out.find(line, last);
        ASSERT_NE(p, std::string::npos) << "missing or out of order: " << line << "in:\n" << out;
        last = p;
    }
    // Twelve bytes are three 32-bit words: the score, its check word and a spare one.
    EXPECT_EQ(readBytes(dataFile("score.bin")), Bytes(12, 0));
    // 2000 records of 6 bytes each.
    EXPECT_EQ(readBytes(dataFile("demo.bin")), Bytes(12000, 0));
    // Four bytes of screen mode, low byte first, then one byte of window scale, which starts at 3.
    EXPECT_EQ(readBytes(dataFile("config.bin")), (Bytes{0, 0, 0, 0, 3}));

    // The new file holds a zero score, but the game still begins with its default of 10000.
    EXPECT_EQ(director->mHiScore, 10000u);
    EXPECT_EQ(director->mFullScreenMode, 0u);
    EXPECT_EQ(director->mWindowSize, 3);
    int w = 0, h = 0;
    SDL_GetWindowSize(director->mWindow, &w, &h);
    // The window is 256 by 192 times the scale, so scale 3 gives 768 by 576.
    EXPECT_EQ(w, 768);
    EXPECT_EQ(h, 576);

    const std::string bye = shutDown();
    EXPECT_EQ(at(bye, "Writing file score.bin\nWriting file config.bin\n\n"), 0u) << bye;
    // A normal run leaves the demo file alone; the destructor writes it only after a recording.
    EXPECT_EQ(at(bye, "demo.bin"), std::string::npos);
    // Each file is put in place whole; nothing is left beside it.
    for (const auto& entry : fs::directory_iterator(folder->data))
        EXPECT_EQ(entry.path().extension(), ".bin") << entry.path();
}

TEST_F(StartUpTest, HighScoreComesFromTheFileOnlyWithAMatchingCheckWord) {
    struct Case {
        const char* what;
        Bytes file;
        Uint32 hiScore;
    };
    // The check word is the score modulo SCORE_CHECK_MODULUS. The second row is off by one and is
    // refused. In the third row zero matches its check word, yet the default of 10000 stands. The
    // fourth row ends after the score word, so there is no check word to match.
    const Case cases[] = {
        {"matching check word", scoreFile(12345), 12345},
        {"wrong check word", concat({le32(12345), le32(12345 % SCORE_CHECK_MODULUS + 1), le32(0)}), 10000},
        {"valid zero score", Bytes(12, 0), 10000},
        {"short file: check word missing", le32(12345), 10000},
        {"spare word set", concat({le32(20000), le32(20000 % SCORE_CHECK_MODULUS), le32(7)}), 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each row because shutDown() at the end of the previous one saved the
        // file again.
        writeBytes(dataFile("score.bin"), c.file);
        const std::string out = start();
        ASSERT_NE(director, nullptr);
        EXPECT_NE(at(out, "Reading file score.bin\n"), std::string::npos);
        EXPECT_EQ(director->mHiScore, c.hiScore);
        shutDown();
    }
    // The file image is carried through unchanged, the spare word included.
    EXPECT_EQ(readBytes(dataFile("score.bin")), concat({le32(20000), le32(20000 % SCORE_CHECK_MODULUS), le32(7)}));
}

TEST_F(StartUpTest, ConfigIsAppliedAndDamagedValuesFallBackToTheDefaults) {
    struct Case {
        const char* what;
        Bytes file;
        Uint32 mode;
        Uint8 size;
    };
    // The mode is stored low byte first: 01 10 00 00 is 0x1001, SDL's desktop full screen, and 01
    // 00 00 00 is plain full screen. Mode and scale are judged apart, so an unknown mode 2 falls
    // back to windowed while its scale 1 is kept, and a scale outside 1 to 4 becomes 3 without
    // touching the mode.
    const Case cases[] = {
        {"desktop full screen, scale 2", {0x01, 0x10, 0x00, 0x00, 0x02}, SDL_WINDOW_FULLSCREEN_DESKTOP, 2},
        {"full screen, scale 4", {0x01, 0x00, 0x00, 0x00, 0x04}, SDL_WINDOW_FULLSCREEN, 4},
        {"windowed, scale 2", {0x00, 0x00, 0x00, 0x00, 0x02}, 0, 2},
        {"windowed, scale 1", {0x00, 0x00, 0x00, 0x00, 0x01}, 0, 1},
        {"only the mode: scale stays 3", {0x01, 0x00, 0x00, 0x00}, SDL_WINDOW_FULLSCREEN, 3},
        {"scale 0", {0x00, 0x00, 0x00, 0x00, 0x00}, 0, 3},
        {"scale 5", {0x00, 0x00, 0x00, 0x00, 0x05}, 0, 3},
        {"scale 255", {0x00, 0x00, 0x00, 0x00, 0xFF}, 0, 3},
        {"unknown mode 2", {0x02, 0x00, 0x00, 0x00, 0x01}, 0, 1},
        {"unknown mode 0x1000", {0x00, 0x10, 0x00, 0x00, 0x02}, 0, 2},
        {"all bits set", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0, 3},
        {"bytes beyond the format", {0x00, 0x00, 0x00, 0x00, 0x02, 0x09, 0x09}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(dataFile("config.bin"), c.file);
        start();
        ASSERT_NE(director, nullptr);
        EXPECT_EQ(director->mFullScreenMode, c.mode);
        EXPECT_EQ(director->mWindowSize, c.size);
        // The desktop flag is 0x1001 and contains the plain full-screen bit, so this one mask
        // tells all three modes apart: 0, 1 and 0x1001.
        EXPECT_EQ(SDL_GetWindowFlags(director->mWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP, c.mode);
        // The size is checked for windows only, since in full screen the scale need not set it.
        // Scale 2 must give 512 by 384.
        if (c.mode == 0) {
            int w = 0, h = 0;
            SDL_GetWindowSize(director->mWindow, &w, &h);
            EXPECT_EQ(w, 256 * c.size);
            EXPECT_EQ(h, 192 * c.size);
        }
        shutDown();
        // What is written back is what the game used: never the damaged value.
        EXPECT_EQ(readBytes(dataFile("config.bin")), concat({le32(c.mode), Bytes{c.size}}));
    }
}

TEST_F(StartUpTest, DemoIsReadWholeAndWrittenOnlyByARecordingRun) {
    Bytes demo(12000, 0);
    // i is the first byte of a record and the remainder picks one of its first three bytes. Record
    // 1 starts at byte 6 and 1 % 3 is 1, so byte 7, its `right`, is set.
    for (size_t i = 0; i < demo.size(); i += 6) demo[i + (i / 6) % 3] = 1;  // left, right, none in turn
    // Record 1999 already has `right` set, because 1999 % 3 is 1; this adds its sixth byte. A
    // reader that stopped short of the end would miss it.
    demo[6 * 1999 + 5] = 1;  // the last record fires right
    demo.push_back(0x7F);    // beyond the format: ignored
    writeBytes(dataFile("demo.bin"), demo);

    start();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->mDemo.dataFile[0].left, 1);
    EXPECT_EQ(director->mDemo.dataFile[1].right, 1);
    EXPECT_EQ(director->mDemo.dataFile[2].noInput, 1);
    EXPECT_EQ(director->mDemo.dataFile[1999].fireRight, 1);
    EXPECT_EQ(director->mDemo.dataFile[1999].noInput, 0);
    std::string bye = shutDown();
    EXPECT_EQ(at(bye, "demo.bin"), std::string::npos);
    // The extra byte doubles as a marker: had the file been written back it would be 12000 bytes
    // long, not 12001.
    EXPECT_EQ(readBytes(dataFile("demo.bin")).size(), 12001u);  // normal runs only read it

    start();
    ASSERT_NE(director, nullptr);
    // Set after start(), because the reset clears the flag; the destructor then finds it on and
    // writes the demo as the third file.
    director->mDemo.recording = true;
    director->mDemo.dataFile[0] = GameDirector::DemoKeys{0, 0, 1, 1, 0, 0};
    bye = shutDown();
    EXPECT_EQ(at(bye, "Writing file score.bin\nWriting file config.bin\nWriting file demo.bin\n\n"), 0u) << bye;
    demo.pop_back();
    // The same change as to record 0 above, byte by byte: `left` off, `noInput` and `fire` on. The
    // extra byte was dropped first, because a written demo holds exactly 2000 records.
    demo[0] = 0, demo[2] = 1, demo[3] = 1;
    EXPECT_EQ(readBytes(dataFile("demo.bin")), demo);
}

TEST_F(StartUpTest, ShortDemoFileKeepsDefaultsForTheMissingRecords) {
    // Byte 7, the `right` of the second record, is 1 in the file. The test still expects 0 for it,
    // so a record that is cut off counts as missing as a whole and is not half filled.
    writeBytes(dataFile("demo.bin"), Bytes{1, 0, 0, 1, 0, 0, 0, 1, 0});  // one record and a half
    start();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->mDemo.dataFile[0].left, 1);
    EXPECT_EQ(director->mDemo.dataFile[0].fire, 1);
    EXPECT_EQ(director->mDemo.dataFile[1].right, 0);
    EXPECT_EQ(director->mDemo.dataFile[1999].left, 0);
}

TEST_F(StartUpTest, ScoreAndConfigLoseBytesBeyondTheFormatAtShutDown) {
    // A valid 12-byte image with one more word behind it, 16 bytes in all. The extra word must not
    // spoil the check, and it is gone after the save.
    writeBytes(dataFile("score.bin"), concat({scoreFile(12345), le32(99)}));
    start();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->mHiScore, 12345u);
    shutDown();
    EXPECT_EQ(readBytes(dataFile("score.bin")), scoreFile(12345));
}

// Points SDL's per-user data folder (where saves go when the game folder cannot take them) at a
// folder of the test, and puts the old setting back afterwards.
class PlayersFolder {
public:
    // Must be made before start(), so that the director already sees the changed variable. It
    // creates no folder: `saves` is only the path where one is expected to appear.
    explicit PlayersFolder(const std::string& xdgDataHome)
        : saves(xdgDataHome + "/brewquake"), mDataHome("XDG_DATA_HOME", xdgDataHome) {}
    std::string saves;  // where the game keeps its files there

private:
    ScopedEnv mDataHome;
};

TEST_F(StartUpTest, DataFolderThatCannotTakeSavesLeavesThemInThePlayersFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "the player's folder is chosen here by XDG_DATA_HOME; on Windows it is the wine user's AppData, which the wine end-to-end run checks";
#endif
    // Damages that bind root too: a plain file, or a link to nowhere, where data/ should be.
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*damage)(const std::string& data);
    };
    const Case cases[] = {
        {"data is a plain file", [](const std::string& data) { writeBytes(data, Bytes{1}); }},
        {"data is a link to nowhere", [](const std::string& data) { fs::create_symlink("/nonexistent/brewquake", data); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder = std::make_unique<TempGameFolder>(false);
        writePlaceholderMedia(folder->media);
        // The directory has to go first: neither a file nor a link can be made at a path that a
        // directory already holds.
        fs::remove_all(folder->data);
        c.damage(folder->data);
        // Lies inside the temporary game folder, so the real home of whoever runs the tests is not
        // touched. It lives until the end of the loop body, which covers both starts and the last
        // one with the repaired data folder.
        PlayersFolder player(folder->root + "/home/.local/share");

        std::string out = start();
        ASSERT_NE(director, nullptr);
        EXPECT_NE(at(out, "Saving the high score and settings in " + player.saves +
                              ": the game folder's data cannot take them\n"),
                  std::string::npos)
            << out;
        EXPECT_NE(at(out, "New file (score.bin) created!\n"), std::string::npos) << out;
        // The score is saved from this image and not from mHiScore, so both words must be changed
        // together. With the old check word the next start would refuse 23456 and show the
        // default.
        director->mScoreDataFile[SCORE_DATA_HISCORE] = 23456;
        director->mScoreDataFile[SCORE_DATA_CHECK] = 23456 % SCORE_CHECK_MODULUS;
        director->mWindowSize = 2;
        const std::string bye = shutDown();
        EXPECT_EQ(at(bye, "Writing file score.bin\nWriting file config.bin\n\n"), 0u) << bye;

        // The next start finds them there.
        out = start();
        ASSERT_NE(director, nullptr);
        EXPECT_NE(at(out, "Reading file score.bin\n"), std::string::npos) << out;
        EXPECT_EQ(director->mHiScore, 23456u);
        EXPECT_EQ(director->mWindowSize, 2);
        shutDown();
        // Only the saves: the player's folder holds no demo but one the player recorded.
        std::set<std::string> names;
        // Collected into a set because a directory is listed in no fixed order.
        for (const auto& entry : fs::directory_iterator(player.saves)) names.insert(entry.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"score.bin", "config.bin"}));

        // So once the game folder has its demo again, that is the one played.
        fs::remove_all(folder->data);
        fs::create_directory(folder->data);
        Bytes demo(TOTAL_DEMO_DATA * sizeof(GameDirector::DemoKeys), 0);
        // Marks the demo in the game folder: record 0 has `left` set, which an all-zero default
        // would not show.
        demo[0] = 1;
        writeBytes(dataFile("demo.bin"), demo);
        out = start();
        ASSERT_NE(director, nullptr);
        EXPECT_EQ(director->mDemo.dataFile[0].left, 1) << out;
        shutDown();
    }
}

TEST_F(StartUpTest, WritableGameFolderNeverUsesThePlayersFolder) {
    // A missing data/ is made where the game folder allows it.
    for (bool dataMissing : {false, true}) {
        SCOPED_TRACE(dataMissing ? "data/ missing" : "data/ present");
        folder = std::make_unique<TempGameFolder>(false);
        writePlaceholderMedia(folder->media);
        if (dataMissing) fs::remove_all(folder->data);
        PlayersFolder player(folder->root + "/home/.local/share");
        const std::string out = start();
        ASSERT_NE(director, nullptr);
        // The notice names the player's folder, so its absence means that the move was not made.
        EXPECT_EQ(at(out, "Saving the high score"), std::string::npos) << out;
        shutDown();
        EXPECT_EQ(readBytes(dataFile("score.bin")).size(), 12u);
        EXPECT_EQ(readBytes(dataFile("config.bin")).size(), 5u);
        // SDL creates the per-user folder when it is asked for its path, so even a single needless
        // request would leave "home" behind.
        EXPECT_FALSE(fs::exists(folder->root + "/home")) << "the player's folder was made";
    }
}

TEST_F(StartUpTest, WithoutAFolderForTheSavesTheGamePlaysAndSavesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "the player's folder is taken away here by XDG_DATA_HOME and HOME; Windows always has its AppData";
#endif
    // Neither data/ nor the player's folder can be made, as root too: both lie below a plain file.
    // The game says so once, reads what it can and plays; nothing is made, nothing saved.
    fs::remove_all(folder->data);
    writeBytes(folder->data, Bytes{1});
    // No directory can be made below a plain file, whatever the user's rights, so the second
    // choice fails as surely as the first.
    PlayersFolder player(folder->data + "/share");

    // A local pointer and not the fixture's, so TearDown() will not delete it. The checks below
    // are therefore EXPECTs: an ASSERT would return before the delete near the end.
    GameDirector* d = nullptr;
    // Starts as a failure, so the check below passes only if startUp() really stored its result.
    StartUpResult started = START_UP_DATA_FAILED;
    // startUp() is called directly here because the test needs the result code, which start() does
    // not hand out.
    const std::string out = captureStdout([&] { d = GameDirector::startUp(testStartUp(*folder), &started); });
    EXPECT_EQ(started, START_UP_DONE) << out;
    EXPECT_EQ(at(out, "Warning: No folder can keep the high score and settings: "), 0u) << out;
    EXPECT_NE(at(out, ". The game plays without saving them\n"), std::string::npos) << out;
    for (const char* name : {"score.bin", "demo.bin", "config.bin"})
        EXPECT_NE(at(out, std::string("Warning: Unable to open ") + name + " file\n"), std::string::npos) << out;
    EXPECT_EQ(at(out, "Error:"), std::string::npos) << out;
    // No file may be reported as created, since there is no folder that could hold it.
    EXPECT_EQ(at(out, "created!"), std::string::npos) << out;
    // The members keep their defaults.
    EXPECT_EQ(d->mWindowSize, 3);
    EXPECT_EQ(d->mFullScreenMode, 0u);
    EXPECT_EQ(d->mHiScore, DEFAULT_HISCORE);

    const std::string bye = captureStdout([&] { delete d; });
    EXPECT_EQ(at(bye, "score.bin"), std::string::npos) << bye;
    EXPECT_EQ(at(bye, "config.bin"), std::string::npos) << bye;
    // The plain file in place of data/ must still have its one byte: the game has not replaced it
    // to make room for a folder.
    EXPECT_EQ(readBytes(folder->data), Bytes{1});
}

TEST_F(StartUpTest, FailedSaveLeavesThePreviousFileWhole) {
    const Bytes saved = scoreFile(54321);
    writeBytes(dataFile("score.bin"), saved);
    start();
    ASSERT_NE(director, nullptr);
    // A score that differs from the one on disk, with its matching check word. Without the change
    // the file would look the same whether or not the save had gone through.
    director->mScoreDataFile[SCORE_DATA_HISCORE] = 60000;
    director->mScoreDataFile[SCORE_DATA_CHECK] = 60000 % SCORE_CHECK_MODULUS;
    // The temporary file cannot be made: the save fails before the old file is touched.
    fs::create_directory(dataFile("score.bin.tmp"));
    const std::string bye = shutDown();
    EXPECT_NE(at(bye, "Error: Unable to save score.bin file! "), std::string::npos) << bye;
    // One failed save does not stop the other: config.bin is still written after the error for
    // score.bin.
    EXPECT_NE(at(bye, "Writing file config.bin\n"), std::string::npos);
    EXPECT_EQ(readBytes(dataFile("score.bin")), saved);
}

TEST_F(StartUpTest, DataFileWithoutWritePermissionMovesTheSavesToThePlayersFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "the player's folder is chosen here by XDG_DATA_HOME; on Windows it is the wine user's AppData, which the wine end-to-end run checks";
#endif
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    writeBytes(dataFile("score.bin"), scoreFile(12345));
    // Replaces all permission bits, which leaves the owner read access and nobody write access.
    // The director can thus read the old score but not save over it.
    fs::permissions(dataFile("score.bin"), fs::perms::owner_read);
    PlayersFolder player(folder->root + "/home/.local/share");
    const std::string out = start();
    EXPECT_NE(at(out, "Warning: Unable to save score.bin in "), std::string::npos) << out;
    EXPECT_NE(at(out, "Saving the high score and settings in " + player.saves), std::string::npos) << out;
    // Reading and saving part ways here: the score comes from the game folder while new saves go
    // to the player's folder. Otherwise the move would lose the player's best score.
    EXPECT_EQ(director->mHiScore, 12345u) << "the game folder's copy was not read";
    shutDown();
    EXPECT_EQ(readBytes(player.saves + "/score.bin"), scoreFile(12345));
}

// ---- Media per state ---------------------------------------------------------------------------

std::set<Uint8> loadedTextures(GameDirector* d) {
    std::set<Uint8> loaded;
    // Every entry has a texture object from the start, so the pointer says nothing about loading;
    // a width above zero does, and unloading brings it back to zero.
    for (Uint8 t = 0; t < TOTAL_TEXTURE; t++)
        if (d->mTexture[t].texture->getWidth() > 0) loaded.insert(t);
    return loaded;
}

TEST_F(StartUpTest, EachStateLoadsItsMediaAndReleasesThemAfterItsLoop) {
    start();
    ASSERT_NE(director, nullptr);
    // Loaded by start-up itself and kept through all states, together with three sounds and the
    // title music. unLoadMedia() must leave these in place.
    const std::set<Uint8> initTextures = {TEXTURE_MENU, TEXTURE_FONT_WHITE, TEXTURE_FONT_BLACK, TEXTURE_FONT_NOKIA};
    const std::set<Uint8> initSounds = {SOUND_MENU_SELECT, SOUND_MENU_CANCEL, SOUND_MENU_MOVE};
    EXPECT_EQ(loadedTextures(director), initTextures);
    EXPECT_NE(director->mMusic[MUSIC_TITLE].music, nullptr);

    struct Case {
        Uint8 state;
        // What a state adds to the start-up media, not everything that is loaded while it runs.
        std::set<Uint8> textures, sounds, music;
    };
    const Case cases[] = {
        {GAME_STATE_LOGO, {TEXTURE_LOGO}, {}, {}},
        {GAME_STATE_INTRO, {TEXTURE_INTRO}, {}, {MUSIC_INTRO}},
        {GAME_STATE_TITLE, {TEXTURE_TITLE}, {SOUND_TITLE}, {}},
        {GAME_STATE_INSTRUCTIONS, {TEXTURE_ITEMS}, {}, {}},
        {GAME_STATE_PLAYING,
         {TEXTURE_PLAYER_LEGS, TEXTURE_PLAYER_BODY, TEXTURE_PLAYER_DEATH, TEXTURE_BALLOON, TEXTURE_BULLET,
          TEXTURE_GAME_BG, TEXTURE_GAME_TEXT, TEXTURE_ITEMS},
         {SOUND_BALLON, SOUND_BULLET, SOUND_PLAYER_COLLISION, SOUND_HISCORE, SOUND_ITEM_DROP, SOUND_ITEM_PICKUP,
          SOUND_COFFEE_OUT, SOUND_STAGE_CHANGE, SOUND_TITLE, SOUND_BUBBLE1, SOUND_BUBBLE2, SOUND_BUBBLE3,
          SOUND_BUBBLE4},
         {MUSIC_PLAYING}},
        {GAME_STATE_GAME_OVER_SCREEN, {}, {}, {}},
    };
    // Entered twice, as PLAYING -> GAME_OVER -> PLAYING does: every entry loads again.
    for (int round = 0; round < 2; round++) {
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.state));
            // Released handles stay in their entries; clear them to see what this load sets.
            for (Uint8 s = 0; s < TOTAL_SOUND; s++)
                if (!initSounds.count(s)) director->mSound[s].sound = nullptr;
            for (Uint8 m = 0; m < TOTAL_MUSIC; m++)
                if (m != MUSIC_TITLE) director->mMusic[m].music = nullptr;

            EXPECT_TRUE(director->loadMedia(c.state));
            std::set<Uint8> expected = initTextures;
            expected.insert(c.textures.begin(), c.textures.end());
            EXPECT_EQ(loadedTextures(director), expected);
            for (Uint8 s = 0; s < TOTAL_SOUND; s++)
                EXPECT_EQ(director->mSound[s].sound != nullptr, initSounds.count(s) + c.sounds.count(s) > 0)
                    << "sound " << int(s);
            for (Uint8 m = 0; m < TOTAL_MUSIC; m++)
                EXPECT_EQ(director->mMusic[m].music != nullptr, m == MUSIC_TITLE || c.music.count(m) > 0)
                    << "music " << int(m);

            EXPECT_TRUE(director->unLoadMedia(c.state));
            // Release is checked on the textures only, since sounds and music keep their old
            // handles and show no difference.
            EXPECT_EQ(loadedTextures(director), initTextures);
        }
    }
}

TEST_F(StartUpTest, TitleMediaPaintTheTiledBackground) {
    start();
    ASSERT_NE(director, nullptr);
    // Filled with wrong values first, so that the check shows loadMedia() setting all four fields.
    director->mTitleBackgroundWindow = SDL_Rect{9, 9, 9, 9};
    director->loadMedia(GAME_STATE_TITLE);
    const SDL_Rect window = director->mTitleBackgroundWindow;
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    EXPECT_EQ(window.w, 256);
    EXPECT_EQ(window.h, 192);

    // The stand-in title picture is one colour, so the whole 512 x 384 surface shows it.
    SDL_SetRenderTarget(director->mRenderer, director->mTitleSurface);
    // The first and third points are opposite corners of the surface. The second lies beside an
    // edge between 64-pixel tiles, and the last is beyond the first 256 by 192 pixels.
    for (SDL_Point p : {SDL_Point{0, 0}, SDL_Point{63, 64}, SDL_Point{511, 383}, SDL_Point{300, 200}}) {
        SDL_Rect r{p.x, p.y, 1, 1};
        Uint8 px[4] = {0, 0, 0, 0};
        // On a little-endian machine this format puts the bytes in the order red, green, blue,
        // alpha. The last argument is the length of a row: one pixel of 4 bytes.
        ASSERT_EQ(SDL_RenderReadPixels(director->mRenderer, &r, SDL_PIXELFORMAT_ABGR8888, px, 4), 0);
        EXPECT_EQ((Rgba{px[0], px[1], px[2], px[3]}), (Rgba{PICTURE_R, PICTURE_G, PICTURE_B, 255}))
            << p.x << "," << p.y;
    }
    // The target goes back to the window before the title media are released, so the renderer does
    // not stay pointed at the title surface.
    SDL_SetRenderTarget(director->mRenderer, nullptr);
    // The surface is built with the target switched back to the window.
    director->unLoadMedia(GAME_STATE_TITLE);
}

// ---- Game reset --------------------------------------------------------------------------------

TEST_F(StartUpTest, StartUpResetBeginsWithTheLogoAndTheFixedKeys) {
    start();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->getGameStatus(), GAME_STATE_LOGO);
    EXPECT_EQ(director->mTitleNextGS, GAME_STATE_PLAYING);
    EXPECT_EQ(director->mKeys.up, SDL_SCANCODE_UP);
    EXPECT_EQ(director->mKeys.down, SDL_SCANCODE_DOWN);
    EXPECT_EQ(director->mKeys.left, SDL_SCANCODE_LEFT);
    EXPECT_EQ(director->mKeys.right, SDL_SCANCODE_RIGHT);
    EXPECT_EQ(director->mKeys.pause, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(director->mKeys.fireUp, SDL_SCANCODE_W);
    EXPECT_EQ(director->mKeys.fireLeft, SDL_SCANCODE_Q);
    EXPECT_EQ(director->mKeys.fireRight, SDL_SCANCODE_E);
    EXPECT_EQ(director->mKeys.accept, SDL_SCANCODE_RETURN);
    // Escape serves twice, as pause during play and as cancel, so a change to one of these keys
    // does not carry over to the other.
    EXPECT_EQ(director->mKeys.cancel, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(director->mPauseKeyPressed);
    EXPECT_EQ(director->mActiveMenu, director->mMenuTitle);
    EXPECT_EQ(director->mMenuTitle->getName(), "TITLE");
    EXPECT_EQ(director->mMenuPause->getName(), "PAUSE");
    EXPECT_EQ(director->mMenuGameOver->getName(), "GAME OVER");
    EXPECT_EQ(director->mMenuOptions->getName(), "OPTIONS");
    EXPECT_EQ(director->mTitleTile->getSpriteClip().x, 192);
    EXPECT_EQ(director->mTitleTile->getWidth(), 64);
}

TEST_F(StartUpTest, ResetPreparesANewGameAndLeavesTheStateAlone) {
    start();
    ASSERT_NE(director, nullptr);
    director->setGameStatus(GAME_STATE_TITLE);
    // These members get values that differ from what is expected after the reset, so a member that
    // init() forgot to set would show up below.
    director->mScore = 777;
    director->mHiScore = 55555;
    director->mGame.stage = 4;
    director->mGameCounter = 99;
    director->mTicks = 1234;
    director->mDemo.counter = 321;
    director->mDemo.enabled = true;
    director->mTitleNextGS = GAME_STATE_LOGO;
    director->mActiveMenu = director->mMenuOptions;
    director->mIntroEvents[3] = EVENT_COMPLETED;
    director->mTitleEvents[1] = EVENT_RUNNING;
    director->mWindowSize = 2;

    // The title background mode takes the reset's first draw; clearing the five item slots then
    // takes one draw each (every Item::init draws a sideways speed).
    srand(4242);
    const int first = rand();
    for (int i = 0; i < MAX_ITEMS; i++) rand();
    const int next = rand();
    srand(4242);
    director->init(true);
    EXPECT_EQ(rand(), next);
    // The remainder is 0 or 1, so the reset picks between two modes.
    EXPECT_EQ(director->mTitleBackgroundMode, first % 2);

    EXPECT_EQ(director->getGameStatus(), GAME_STATE_TITLE);
    EXPECT_EQ(director->mTitleNextGS, GAME_STATE_LOGO);  // start-up only
    EXPECT_EQ(director->mHiScore, 55555u);               // the best score survives
    EXPECT_EQ(director->mWindowSize, 2);                  // display settings are not the reset's
    EXPECT_EQ(director->mScore, 0u);
    EXPECT_EQ(director->mGame.stage, 1);
    EXPECT_EQ(director->mGameCounter, 0u);
    EXPECT_EQ(director->mTicks, 0u);
    EXPECT_EQ(director->mTicksSpeed, 15);
    EXPECT_EQ(director->mDemo.counter, 0);
    EXPECT_FALSE(director->mDemo.enabled);
    EXPECT_FALSE(director->mDemo.recording);
    EXPECT_EQ(director->mActiveMenu, director->mMenuTitle);
    EXPECT_EQ(director->mDeathCounter, 350);
    EXPECT_EQ(director->mTitleCounter, 800);
    EXPECT_EQ(director->mInstructionsCounter, 600);
    EXPECT_EQ(director->mTimeStoppedTimer, 300);
    EXPECT_EQ(director->mRemainingExplosions, 3);
    EXPECT_EQ(director->mRemainingExplosionsTimer, 50);
    EXPECT_TRUE(director->mPlayFieldDrawOnly);
    EXPECT_FALSE(director->mDebugMode);
    // Covers the whole array, including the entry that was marked as completed above.
    for (Uint8 e : director->mIntroEvents) EXPECT_EQ(e, EVENT_WAITING);
    for (Uint8 e : director->mTitleEvents) EXPECT_EQ(e, EVENT_WAITING);

    // The player at the centre of the floor and one large balloon centred at the top.
    EXPECT_TRUE(director->mPlayer->isAlive());
    EXPECT_EQ(director->mPlayer->getPosX(), 116);
    EXPECT_EQ(director->mPlayer->getPosY(), 136);
    EXPECT_EQ(director->mBalloon[0]->getKind(), BALLOON_4);
    EXPECT_EQ(director->mBalloon[0]->getPosY(), 8);
}

TEST_F(StartUpTest, ResetTablesTakePiAsThreeFourteen) {
    start();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->mSin[0], 0.0);
    // The comparison is exact, so the expression must keep the order of operations used by the
    // table. Multiplying by a precomputed 3.14 / 180.0 could round to a different last digit.
    EXPECT_EQ(director->mSin[90], sin(90.0 * 3.14 / 180.0));
    // sin(3.14) is about 0.00159, while the sine of the closest double to pi is practically zero,
    // so this fails if the table is ever built with a more exact pi.
    EXPECT_GT(director->mSin[180], 0.0015);  // sin(3.14), not sin(pi)
    EXPECT_EQ(director->mSin[359], sin(359.0 * 3.14 / 180.0));
    EXPECT_EQ(director->mStagePath[0], -8.0);
    // 200 steps cover half a turn: step 100 is 90 degrees, where the sine is nearly 1, which gives
    // 32 - 8 = 24. The path thus goes from -8 up to 24 and is back at about -7.4 in step 199.
    EXPECT_EQ(director->mStagePath[100], sin(100.0 * 180.0 / 200.0 * 3.14 / 180.0) * 32.0 - 8.0);
    EXPECT_NEAR(director->mStagePath[100], 24.0, 1e-4);
    EXPECT_EQ(director->mStagePath[199], sin(199.0 * 180.0 / 200.0 * 3.14 / 180.0) * 32.0 - 8.0);
}

TEST_F(StartUpTest, ResetSetsUpTheScreenSprites) {
    start();
    ASSERT_NE(director, nullptr);
    SmartSprite* banner = director->mStartBanner;
    // The banner is 109 pixels wide, so at -113 it lies fully left of the screen. It moves right
    // at 2 pixels a step towards 256, the right edge.
    EXPECT_EQ(banner->getPosX(), -113.0f);
    EXPECT_EQ(banner->getPosY(), 70.0f);
    EXPECT_EQ(banner->getVelX(), 2.0f);
    EXPECT_TRUE(banner->isEnabled());
    EXPECT_EQ(banner->getDestX(), 256);
    EXPECT_EQ(banner->getSpriteClip().w, 109);
    // The sprite gets the catalogue's texture object at the reset, although start-up has not
    // loaded this picture yet.
    EXPECT_EQ(banner->getTexture(), director->mTexture[TEXTURE_GAME_TEXT].texture);

    SmartSprite* second = director->mTitleSecondWord;
    EXPECT_EQ(second->getPosX(), 60.0f);
    // Starts below the 192-pixel screen and moves up to 57. Speed and acceleration are both
    // negative, so it gets faster on the way.
    EXPECT_EQ(second->getPosY(), 257.0f);
    EXPECT_EQ(second->getVelY(), -2.5f);
    // The f suffix matters in these exact comparisons: 0.1 has no exact binary form, and the float
    // and double nearest to it are different numbers.
    EXPECT_EQ(second->getAccelY(), -0.1f);
    EXPECT_EQ(second->getDestY(), 57);
    EXPECT_EQ(second->getSpriteClip().y, 46);
    EXPECT_EQ(second->getTexture(), director->mTexture[TEXTURE_TITLE].texture);

    SDL_Rect dust = director->mDustRight->getAnimationClip(0, 6);
    EXPECT_EQ(dust.x, 256);
    EXPECT_EQ(dust.y, 80);
    dust = director->mDustLeft->getAnimationClip(0, 0);
    EXPECT_EQ(dust.x, 160);
    EXPECT_EQ(dust.y, 66);
    EXPECT_EQ(director->mDustLeft->getPosX(), 33.0f);

    SmartSprite* points = director->mPointsSprite2500;
    EXPECT_EQ(points->getSpriteClip().x, 26);
    EXPECT_EQ(points->getWidth(), 28);
    EXPECT_EQ(points->getVelY(), -0.5f);
    EXPECT_EQ(points->getAccelY(), -0.1f);
    EXPECT_FALSE(points->isEnabled());

    SmartSprite* drop = director->mIntroBitmap[2];
    EXPECT_EQ(drop->getPosX(), 64.0f);
    // Starts above the screen and falls 120 pixels to 24, with a downward acceleration on top of
    // its speed of 3.
    EXPECT_EQ(drop->getPosY(), -96.0f);
    EXPECT_EQ(drop->getVelY(), 3.0f);
    EXPECT_EQ(drop->getAccelX(), 0.1f);
    EXPECT_EQ(drop->getAccelY(), 0.3f);
    EXPECT_EQ(drop->getEnabledTimer(), 250);
    EXPECT_EQ(director->mIntroBitmap[5]->getEnabledTimer(), 20);
    EXPECT_EQ(drop->getDestX(), 64);
    EXPECT_EQ(drop->getDestY(), 24);
    EXPECT_FALSE(drop->isEnabled());
    EXPECT_EQ(director->mIntroText[0]->getEnabledTimer(), 180);
    EXPECT_FALSE(director->mIntroText[8]->IsEnabled());

    // Waits just past the right edge of the 256-pixel screen and drifts left by a twentieth of a
    // pixel a step, so its position has to be kept as a float.
    EXPECT_EQ(director->mScrollSlowB->getPosX(), 256.0f);
    EXPECT_EQ(director->mScrollSlowB->getVelX(), -0.05f);
    EXPECT_EQ(director->mScrollSlowB->getSpriteClip().y, 52);
    EXPECT_EQ(director->mGroundStrip->getPosY(), 154);
    EXPECT_EQ(director->mLogo->getTexture(), director->mTexture[TEXTURE_LOGO].texture);
}

}  // namespace

namespace {

// The shared fixture on the built media: the game's own pictures load for every state.
TEST_F(DirectorTest, BuiltMediaLoadForEveryState) {
    EXPECT_EQ(director->getGameStatus(), GAME_STATE_LOGO);
    EXPECT_GT(director->mTexture[TEXTURE_FONT_WHITE].texture->getWidth(), 0);
    for (Uint8 state : {GAME_STATE_LOGO, GAME_STATE_INTRO, GAME_STATE_TITLE, GAME_STATE_INSTRUCTIONS,
                        GAME_STATE_PLAYING, GAME_STATE_GAME_OVER_SCREEN}) {
        // A failed load is found by its message, and the captured text is shown when the test
        // fails, which names the file to look for.
        std::string out = captureStdout([&] { director->loadMedia(state); });
        EXPECT_EQ(out.find("Failed to load"), std::string::npos) << out;
        // Released after each state, as in the game's own run, so that the next state does not
        // load on top of this one.
        director->unLoadMedia(state);
    }
    const std::string bye = shutDown();
    // A full run on the built media also has to end in the normal save.
    EXPECT_NE(bye.find("Writing file score.bin\n"), std::string::npos);
}

}  // namespace
