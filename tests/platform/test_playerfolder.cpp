// SPDX-License-Identifier: MIT
// The player's own folders: where the saves go when the game folder cannot take them, and where
// the pad mappings are read from, both by the XDG base directory rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
