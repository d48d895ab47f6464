// SPDX-License-Identifier: MIT
// The player's own folders: where the saves go when the game folder cannot take them, and where
// the pad mappings are read from, both by the XDG base directory rules.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

#include "platform/playerfolder.h"
#include "support/headless.h"
#include "support/scopedenv.h"

namespace fs = std::filesystem;

namespace {

const char* const UNSET = nullptr;

// The two variables of one kind of folder as a case gives them: UNSET, or a value ("" included).
struct FolderCase {
    const char* what;
    const char* xdg;       // XDG_DATA_HOME or XDG_CONFIG_HOME
    const char* home;      // HOME
    const char* expected;  // "" for no folder
};

// Sets or unsets a variable for the case; the ScopedEnv puts it back afterwards.
void apply(const char* name, const char* value) {
    if (value == UNSET)
        unsetenv(name);
    else
        setenv(name, value, 1);
}

// The case's paths are relative to the test's root ("@" stands for it), so the folders made lie
// in the test's scratch folder.
std::string rooted(const std::string& root, const char* value) {
    if (value == UNSET) return "";
    const std::string v = value;
    return v.rfind('@', 0) == 0 ? root + v.substr(1) : v;
}

const FolderCase DATA_CASES[] = {
    {"XDG_DATA_HOME names the folder", "@/xdg", "@/home", "@/xdg/brewquake"},
    {"unset: below HOME", UNSET, "@/home", "@/home/.local/share/brewquake"},
    // Empty or relative counts as unset, never as a folder at the root or the working folder.
    {"empty: as unset", "", "@/home", "@/home/.local/share/brewquake"},
    {"relative: as unset", "xdg", "@/home", "@/home/.local/share/brewquake"},
    {"no HOME either", "", UNSET, ""},
    {"a relative HOME", UNSET, "home", ""},
};

const FolderCase CONFIG_CASES[] = {
    {"XDG_CONFIG_HOME names the folder", "@/xdg", "@/home", "@/xdg/brewquake/gamecontrollerdb.txt"},
    {"unset: below HOME", UNSET, "@/home", "@/home/.config/brewquake/gamecontrollerdb.txt"},
    {"empty: as unset", "", "@/home", "@/home/.config/brewquake/gamecontrollerdb.txt"},
    {"relative: as unset", "cfg", "@/home", "@/home/.config/brewquake/gamecontrollerdb.txt"},
    {"no HOME either", "", UNSET, ""},
};

}  // namespace

TEST(PlayerFolder, SavesGoWhereTheXdgRulesSayAndTheFolderIsMade) {
    ScopedEnv xdg("XDG_DATA_HOME");
    ScopedEnv home("HOME");
    for (const FolderCase& c : DATA_CASES) {
        SCOPED_TRACE(c.what);
        TempGameFolder scratch(false);
        apply("XDG_DATA_HOME", c.xdg == UNSET ? UNSET : rooted(scratch.root, c.xdg).c_str());
        apply("HOME", c.home == UNSET ? UNSET : rooted(scratch.root, c.home).c_str());
        const std::string expected = rooted(scratch.root, c.expected);
        EXPECT_EQ(userSaveFolder(), expected);
        if (!expected.empty()) {
            EXPECT_TRUE(fs::is_directory(expected));
        }
    }
}

TEST(PlayerFolder, APlainFileOnTheWayMeansNoFolder) {
    ScopedEnv xdg("XDG_DATA_HOME");
    TempGameFolder scratch(false);
    const std::string file = scratch.root + "/file";
    { std::ofstream(file) << "x"; }
    setenv("XDG_DATA_HOME", (file + "/share").c_str(), 1);
    EXPECT_EQ(userSaveFolder(), "");
    EXPECT_NE(std::string(SDL_GetError()), "");
}

TEST(PlayerFolder, PadMappingsAreReadFromTheConfigurationFolder) {
    ScopedEnv xdg("XDG_CONFIG_HOME");
    ScopedEnv home("HOME");
    TempGameFolder scratch(false);
    for (const FolderCase& c : CONFIG_CASES) {
        SCOPED_TRACE(c.what);
        apply("XDG_CONFIG_HOME", c.xdg == UNSET ? UNSET : rooted(scratch.root, c.xdg).c_str());
        apply("HOME", c.home == UNSET ? UNSET : rooted(scratch.root, c.home).c_str());
        EXPECT_EQ(userMappingsFile(), rooted(scratch.root, c.expected));
    }
    // Only read: asking makes no folder.
    EXPECT_FALSE(fs::exists(scratch.root + "/home/.config"));
}

// Why the player has no folder for the saves, as the game's warning gives it: the folder, and what
// stands in its way.
TEST(PlayerFolder, NoFolderForTheSavesSaysWhy) {
    ScopedEnv xdg("XDG_DATA_HOME");
    ScopedEnv home("HOME");
    struct Case {
        const char* what;
        const char* xdg;  // "@" for the scratch folder, UNSET
        std::function<bool(const std::string& root)> make;  // false: cannot be made here
        std::function<std::string(const std::string& root)> reason;
    };
    // A folder above the saves' that takes no new folder: a read-only file system for root (whom
    // permissions do not bind), a folder without write permission for anyone else.
    std::string mounted;
    const Case cases[] = {
        {"neither variable names a folder", UNSET, [](const std::string&) { return true; },
         [](const std::string&) { return std::string("neither XDG_DATA_HOME nor HOME names a folder"); }},
        {"a plain file where the folder goes", "@/xdg",
         [](const std::string& root) {
             fs::create_directories(root + "/xdg");
             std::ofstream(root + "/xdg/brewquake") << "x";
             return true;
         },
         [](const std::string& root) { return root + "/xdg/brewquake cannot be made: " + strerror(ENOTDIR); }},
        {"a plain file above it", "@/file/share",
         [](const std::string& root) {
             std::ofstream(root + "/file") << "x";
             return true;
         },
         [](const std::string& root) { return root + "/file/share/brewquake cannot be made: " + strerror(ENOTDIR); }},
        {"a link to nowhere where the folder goes", "@/xdg",
         [](const std::string& root) {
             fs::create_directories(root + "/xdg");
             fs::create_symlink("nowhere", root + "/xdg/brewquake");
             return true;
         },
         [](const std::string& root) { return root + "/xdg/brewquake cannot be written"; }},
        {"a folder above it that takes no new folder", "@/locked/share",
         [&mounted](const std::string& root) {
             const std::string locked = root + "/locked";
             fs::create_directories(locked);
             if (geteuid() != 0) return chmod(locked.c_str(), 0555) == 0;
             if (mount("tmpfs", locked.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV, "size=16k") != 0)
                 return false;
             mounted = locked;
             return true;
         },
         [](const std::string& root) {
             return root + "/locked/share/brewquake cannot be made: " + strerror(geteuid() == 0 ? EROFS : EACCES);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempGameFolder scratch(false);
        unsetenv("HOME");
        apply("XDG_DATA_HOME", c.xdg == UNSET ? UNSET : rooted(scratch.root, c.xdg).c_str());
        if (!c.make(scratch.root)) {
            std::cout << "skipped here (" << c.what << "): " << strerror(errno) << "\n";
            continue;
        }
        SDL_ClearError();
        EXPECT_EQ(userSaveFolder(), "");
        EXPECT_EQ(std::string(SDL_GetError()), c.reason(scratch.root));
        if (!mounted.empty()) umount2(mounted.c_str(), MNT_DETACH);
        mounted.clear();
        chmod((scratch.root + "/locked").c_str(), 0755);
    }
}

// A data/ the game makes in its own folder for the saves is open to everyone to read, less the
// umask, as an install's folders are.
TEST(PlayerFolder, AMissingDataFolderIsMadeReadableToAll) {
    TempGameFolder scratch(false);
    for (mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        SCOPED_TRACE(std::to_string(mask));
        const std::string dir = scratch.root + "/data-" + std::to_string(mask);
        const mode_t was = umask(mask);
        const bool takes = folderTakesSaves(dir);
        umask(was);
        EXPECT_TRUE(takes);
        struct stat info;
        ASSERT_EQ(stat(dir.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, mode_t(0755 & ~mask));
    }
}
