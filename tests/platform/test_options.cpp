// SPDX-License-Identifier: MIT
// The command-line switches of the executable.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "constants.h"
#include "game/gamedirector.h"
#include "platform/openglprobe.h"
#include "platform/options.h"
#include "support/director.h"
#include "support/headless.h"
#include "support/program.h"

namespace {

// Builds an argv as main would get it. The arguments are taken by value so that data() gives
// writable characters, and they are gone once the call is over, so the options handed back must
// not point into them.
CommandLineOptions parse(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // C and C++ promise a null pointer after the last argument. It is left out of the count:
    // {"brewquake", "--debug"} gives a count of 2 and three pointers.
    argv.push_back(nullptr);
    return parseCommandLine(static_cast<int>(args.size()), argv.data());
}

// Filled by position in the tables, so the order of the fields matters. version comes last with a
// default, which lets the rows that do not expect it leave it out.
struct ParseCase {
    std::vector<std::string> args;
    bool debug, recordDemo, help;
    std::string error;  // expected error text, empty for none
    bool version = false;
};

}  // namespace

TEST(CommandLine, ParsesTheSwitches) {
    // Parsing stops at the first stranger and keeps what came before it: with "--debug
    // --frobnicate --record-demo", debug is on and recordDemo stays off. A leading dash decides
    // between "unknown option" and "unexpected argument", letter case counts, and a repeated
    // switch is no error.
    const ParseCase cases[] = {
        {{"/opt/game/bin/brewquake"}, false, false, false, ""},
        {{"brewquake", "--debug"}, true, false, false, ""},
        {{"brewquake", "--record-demo"}, false, true, false, ""},
        {{"brewquake", "--record-demo", "--debug"}, true, true, false, ""},
        {{"brewquake", "--debug", "--debug"}, true, false, false, ""},
        {{"brewquake", "--help"}, false, false, true, ""},
        {{"brewquake", "--version"}, false, false, false, "", true},
        {{"brewquake", "--version", "--debug"}, true, false, false, "", true},
        {{"brewquake", "-v"}, false, false, false, "unknown option '-v'"},
        {{"brewquake", "--debug", "--frobnicate", "--record-demo"}, true, false, false,
         "unknown option '--frobnicate'"},
        {{"brewquake", "-d"}, false, false, false, "unknown option '-d'"},
        {{"brewquake", "--Debug"}, false, false, false, "unknown option '--Debug'"},
        {{"brewquake", "level2"}, false, false, false, "unexpected argument 'level2'"},
        {{"brewquake", ""}, false, false, false, "unexpected argument ''"},
    };
    for (const ParseCase& c : cases) {
        std::string line;
        // The brackets keep an empty argument visible in a failure's trace: {"brewquake", ""}
        // shows as [brewquake][].
        for (const std::string& a : c.args) line += "[" + a + "]";
        SCOPED_TRACE(line);
        const CommandLineOptions o = parse(c.args);
        EXPECT_EQ(o.debug, c.debug);
        EXPECT_EQ(o.recordDemo, c.recordDemo);
        EXPECT_EQ(o.help, c.help);
        EXPECT_EQ(o.version, c.version);
        EXPECT_EQ(o.error, c.error);
    }
}

TEST(CommandLine, NamesTheExecutableByItsFileName) {
    EXPECT_EQ(parse({"/opt/game/bin/brewquake"}).program, "brewquake");
    EXPECT_EQ(parse({"./bq"}).program, "bq");
    // As Windows gives it, and as the Windows game names itself in --help.
    EXPECT_EQ(parse({"C:\\Games\\Brewquake\\brewquake.exe"}).program, "brewquake.exe");
    // With a count of 0 there is no argv[0] to read, so the name falls back to the fixed one and
    // the null pointer must not be followed.
    EXPECT_EQ(parseCommandLine(0, nullptr).program, "brewquake");
    // A launcher link of one letter is a name; an empty argv[0], as some launchers give, is none.
    EXPECT_EQ(parse({"q"}).program, "q");
    EXPECT_EQ(parse({""}).program, "brewquake");
}

TEST(CommandLine, HelpGoesToStandardOutputAndEndsTheRunWithSuccess) {
    const CommandLineOptions o = parse({"/x/bin/brewquake", "--help"});
    // Starts at a value other than the expected 0, so the check below fails unless the call really
    // writes the code.
    int code = -1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(commandLineEndsRun(o, &code));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(out, commandLineHelp("brewquake"));
    // The comparison above holds for whatever text commandLineHelp gives, even one that lacks a
    // switch, so each switch is looked for by itself.
    for (const char* option : {"--debug", "--record-demo", "--help", "--version"}) EXPECT_NE(out.find(option), std::string::npos) << option;
    EXPECT_EQ(out.find(OPENGL_PROBE_OPTION), std::string::npos) << "the game's own option is no player's";
}

TEST(CommandLine, AStrangerGoesToStandardErrorAndEndsTheRunWithFailure) {
    const CommandLineOptions o = parse({"/x/bin/brewquake", "--help", "--fast"});
    // Starts at 0, the success value, so a call that reports the error but forgets the code is
    // noticed.
    int code = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(commandLineEndsRun(o, &code));  // the error wins over --help
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, EXIT_BAD_COMMAND_LINE);
    EXPECT_NE(code, 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "brewquake: unknown option '--fast'\nTry 'brewquake --help' for the options.\n");
}

TEST(CommandLine, SwitchesAloneLetTheGameStart) {
    for (const CommandLineOptions& o : {parse({"brewquake"}), parse({"brewquake", "--debug", "--record-demo"})}) {
        // A marker: when the run goes on, the caller's code must be left as it was, so 7 has to
        // come back unchanged.
        int code = 7;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(commandLineEndsRun(o, &code));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(code, 7);
    }
}

// The real executable, copied into an empty game folder: a window that opened, or any start-up at
// all, would end with another status (no media there, and no video driver by that name).
class CommandLineExecutable : public ::testing::Test {
protected:
    // gtest makes a new fixture for each test, so every test runs its own copy and the checks of
    // the data folder see only what that run left there.
    void SetUp() override {
        std::filesystem::copy_file(builtGameDir() + "/bin/brewquake", folder.executable());
    }
    // Runs the copy through the shell and gives its exit status. args goes in unquoted on purpose
    // of splitting: "--record-demo --godmode" arrives as two arguments. The output files are
    // quoted, so a root with spaces in it still works, and each run overwrites them.
    int run(const std::string& args) {
        const std::string cmd = "SDL_VIDEODRIVER=no-such-driver " + builtCommandLine(folder.executable()) + " " +
                                args + " >'" + folder.root + "/out.txt' 2>'" + folder.root + "/err.txt'";
        const int status = std::system(cmd.c_str());
        // An exit status lies between 0 and 255, so -1000 can match no expected one when the
        // command did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
    }
    // A file that cannot be opened reads as "", just like an empty one.
    std::string read(const std::string& name) {
        std::ifstream in(folder.root + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool dataFolderEmpty() { return std::filesystem::is_empty(folder.data); }

    TempGameFolder folder{false};
};

TEST_F(CommandLineExecutable, HelpListsTheOptionsAndLeavesWithSuccess) {
    EXPECT_EQ(run("--help"), 0);
    EXPECT_EQ(read("out.txt"), commandLineHelp("brewquake"));
    EXPECT_EQ(read("err.txt"), "");
    EXPECT_TRUE(dataFolderEmpty());
}

TEST_F(CommandLineExecutable, VersionNamesTheReleaseAndItsLicensesAndLeavesWithSuccess) {
    EXPECT_EQ(run("--version"), 0);
    const std::string out = read("out.txt");
    EXPECT_EQ(out, commandLineVersion());
    // rfind with position 0 can match only at the very start, so this asks what the text begins
    // with. The line break belongs to the match: without it a release 1.2 would also accept
    // "1.20".
    EXPECT_EQ(out.rfind(std::string("Brewquake ") + BREWQUAKE_VERSION + "\n", 0), 0u) << out;
    EXPECT_NE(out.find("MIT"), std::string::npos);
    EXPECT_EQ(read("err.txt"), "");
    EXPECT_TRUE(dataFolderEmpty());
}

TEST_F(CommandLineExecutable, AnUnknownOptionIsRefusedBeforeAnythingStarts) {
    // The valid switch comes first, to show that accepting it sets nothing going before the rest
    // of the line is checked.
    EXPECT_EQ(run("--record-demo --godmode"), EXIT_BAD_COMMAND_LINE);
    EXPECT_EQ(read("out.txt"), "");  // not even the start-up file report
    EXPECT_EQ(read("err.txt"), "brewquake: unknown option '--godmode'\nTry 'brewquake --help' for the options.\n");
    EXPECT_TRUE(dataFolderEmpty());
}

// The option the game gives itself for the OpenGL probe answers and does nothing else: here, with
// no video driver to ask, it says nothing, and no game starts.
TEST_F(CommandLineExecutable, TheProbeOptionAnswersAndStartsNoGame) {
    EXPECT_EQ(run(OPENGL_PROBE_OPTION), 0);
    EXPECT_EQ(read("out.txt"), "");  // not even the start-up file report
    EXPECT_EQ(read("err.txt"), "");
    EXPECT_TRUE(dataFolderEmpty());
}

TEST_F(CommandLineExecutable, TheSwitchesThemselvesLetTheStartUpGoOn) {
    // It gets as far as the media check, which this empty folder fails.
    EXPECT_EQ(run("--debug --record-demo"), 255);
    // The counterpart of the refused runs, whose standard output stays empty: here start-up has
    // begun and has reported something.
    EXPECT_NE(read("out.txt"), "");
    EXPECT_TRUE(dataFolderEmpty());
}

TEST(CommandLineSwitches, StayOnAcrossEveryGameReset) {
    SKIP_WITHOUT_MEDIA();
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        TempGameFolder folder;
        StartUpOptions options = testStartUp(folder);
        options.debug = forced;
        options.recordDemo = forced;
        GameDirector* director = nullptr;
        // Starts as a failure, so the assertion below passes only if startUp sets it, and it stops
        // the test before director is used.
        StartUpResult started = START_UP_MEDIA_MISSING;
        captureStdout([&] { director = GameDirector::startUp(options, &started); });
        ASSERT_EQ(started, START_UP_DONE);
        EXPECT_EQ(director->mDebugMode, forced);
        EXPECT_EQ(director->mDemo.recording, forced);
        // Both are turned to the opposite of the command line's choice first. Otherwise an init
        // that left them alone would pass too. With forced false, they are switched on here and
        // must be off again after the reset.
        director->mDebugMode = !forced;
        director->mDemo.recording = !forced;
        director->init(true);  // as after a game over, "YES"
        EXPECT_EQ(director->mDebugMode, forced);
        EXPECT_EQ(director->mDemo.recording, forced);
        // The director goes before the next round starts another one, and before the folder it was
        // started on is removed at the end of this round.
        captureStdout([&] { delete director; });
    }
}
