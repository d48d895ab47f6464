// SPDX-License-Identifier: MIT
// The Windows files of the platform units that touch files: the zip's game folder, wide paths,
// and what a save may replace. Built into the Windows test run only (tests/CMakeLists.txt).
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gamefolder.h"
#include "platform/playerfolder.h"
#include "platform/regularfile.h"
#include "platform/safefilewriter.h"
#include "support/bytes.h"
#include "support/headless.h"

namespace fs = std::filesystem;

namespace {

// A folder name with letters outside ASCII and a space, in UTF-8 as the game holds paths.
const std::string UNICODE_NAME = "Br\xc3\xa6w qu\xc3\xa4ke \xd0\xb6";

std::string utf8(const fs::path& path) {
    return path.u8string();
}

bool saveBytes(const std::string& path, const Bytes& bytes) {
    SafeFileWriter writer(path);
    if (!writer.isOpen()) return false;
    const bool wrote = SDL_RWwrite(writer.file(), bytes.data(), 1, bytes.size()) == bytes.size();
    return writer.commit(wrote);
}

}  // namespace

TEST(WindowsGameFolder, TheZipsFolderHoldsMediaBesideTheExecutable) {
    TempGameFolder folder(false);
    // The build's layout: bin/ beside media/.
    EXPECT_EQ(gameFolderOf(folder.bin), folder.bin + "/..");
    // The zip's: the executable beside media/.
    fs::create_directories(fs::path(folder.root) / "zip" / "media");
    const std::string zip = folder.root + "\\zip";
    EXPECT_EQ(gameFolderOf(zip), zip);
}

TEST(WindowsFiles, PathsOutsideAsciiAreReadAndSaved) {
    TempGameFolder folder(false);
    const fs::path dir = fs::u8path(folder.root + "/" + UNICODE_NAME);
    fs::create_directories(dir);
    const std::string score = utf8(dir / "score.bin");
    ASSERT_TRUE(folderTakesSaves(utf8(dir)));
    ASSERT_TRUE(saveBytes(score, Bytes{1, 2, 3})) << SDL_GetError();
    FILE* file = openRegularFile(score);
    ASSERT_NE(file, nullptr) << SDL_GetError();
    EXPECT_EQ(fgetc(file), 1);
    fclose(file);
    EXPECT_FALSE(fs::exists(fs::u8path(score + ".tmp")));
}

TEST(WindowsFiles, OnlyAFileOnADiskIsRead) {
    TempGameFolder folder(false);
    for (const std::string& path : {folder.data, std::string("NUL"), folder.data + "/missing.bin"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(openRegularFile(path), nullptr);
    }
}

// A save replaces a plain file, and nothing else: a read-only file, a folder where the file should
// be, and a link are each refused with the old one left as it was.
TEST(WindowsFiles, ASaveReplacesOnlyAPlainFileItMayWrite) {
    TempGameFolder folder(false);
    const std::string plain = folder.data + "/plain.bin";
    writeBytes(plain, Bytes{9, 9});
    EXPECT_TRUE(saveBytes(plain, Bytes{1, 2, 3, 4})) << SDL_GetError();
    EXPECT_EQ(readBytes(plain), (Bytes{1, 2, 3, 4}));

    const std::string readOnly = folder.data + "/readonly.bin";
    writeBytes(readOnly, Bytes{7});
    ASSERT_TRUE(SetFileAttributesW(fs::u8path(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(SafeFileWriter::canReplace(readOnly));
    EXPECT_FALSE(saveBytes(readOnly, Bytes{1}));
    SetFileAttributesW(fs::u8path(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readBytes(readOnly), (Bytes{7}));

    const std::string folderInstead = folder.data + "/folder.bin";
    fs::create_directories(folderInstead);
    EXPECT_FALSE(SafeFileWriter::canReplace(folderInstead));

    // A link needs a right that a test run may not have, and wine makes none while it says it
    // did: then there is nothing to check.
    const std::string link = folder.data + "/link.bin";
    if (CreateSymbolicLinkW(fs::u8path(link).c_str(), fs::u8path(plain).c_str(), 0) &&
        GetFileAttributesW(fs::u8path(link).c_str()) != INVALID_FILE_ATTRIBUTES) {
        EXPECT_FALSE(SafeFileWriter::canReplace(link));
        EXPECT_EQ(readBytes(plain), (Bytes{1, 2, 3, 4}));
    }
    EXPECT_TRUE(SafeFileWriter::canReplace(folder.data + "/new.bin"));
}

TEST(WindowsFiles, ThePlayersFolderIsInAppData) {
    const std::string saves = userSaveFolder();
    ASSERT_FALSE(saves.empty()) << SDL_GetError();
    EXPECT_NE(saves.find("\\AppData\\Roaming\\"), std::string::npos) << saves;
    EXPECT_EQ(saves.substr(saves.size() - std::string(USER_FOLDER_NAME).size()), USER_FOLDER_NAME);
    EXPECT_TRUE(fs::is_directory(fs::u8path(saves)));
    EXPECT_EQ(userMappingsFile(), saves + "\\" + CONTROLLER_MAPPINGS_FILE);
}
