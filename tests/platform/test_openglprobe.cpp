// SPDX-License-Identifier: MIT
// Which OpenGL the machine has: the renderer strings that mean a rasteriser on the CPU, and the
// process that answers, the game's own executable started afresh.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "constants.h"
#include "platform/openglprobe.h"
#include "support/descriptors.h"
#include "support/headless.h"
#include "support/millisecondsignals.h"
#include "support/program.h"
#include "support/scopedenv.h"

namespace {

TEST(OpenGlRenderer, SoftwareRasterisersAreToldFromGpus) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"V3D 4.2", false},               // a Raspberry Pi 4
        {"virgl (Intel(R) UHD)", false},  // a virtual machine drawing on its host's GPU
        {"", false},                      // no OpenGL, or no answer
    };
    for (const auto& c : cases) EXPECT_EQ(isSoftwareOpenGl(c.renderer), c.software) << c.renderer;
}

// The probe as the game starts it, on the built game's executable, on the dummy video driver,
// which has no OpenGL at all. In a cross build that executable runs only through the emulator.
class OpenGlProbeRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (builtRunsEmulated()) GTEST_SKIP() << "the game's executable runs here only under the emulator";
        unsetenv("SDL_RENDER_DRIVER");
    }
    const std::string game = builtGameDir() + "/bin/brewquake";
    ScopedEnv renderDriver{"SDL_RENDER_DRIVER"};
    ScopedEnv videoDriver{"SDL_VIDEODRIVER", "dummy"};
};

bool noChildLeft() {
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Asked while other threads run, as in a game that a preloaded library or an emulator gave
// threads before main: the probe starts all the same, answers promptly and leaves no process.
TEST_F(OpenGlProbeRun, AnswersPromptlyWhileOtherThreadsRunAndLeavesNoProcess) {
    // The second thread lives until the probe has answered, however slow the machine.
    SDL_sem* answered = SDL_CreateSemaphore(0);
    ASSERT_NE(answered, nullptr) << SDL_GetError();
    SDL_Thread* thread =
        SDL_CreateThread([](void* sem) { return SDL_SemWait(static_cast<SDL_sem*>(sem)); }, "busy", answered);
    ASSERT_NE(thread, nullptr) << SDL_GetError();
    OpenGlProbe probe;
    probe.start(game);
    const bool started = probe.started();
    const auto begin = std::chrono::steady_clock::now();
    const std::string answer = probe.renderer(OPENGL_PROBE_TIMEOUT_MS);
    const auto took = std::chrono::steady_clock::now() - begin;
    SDL_SemPost(answered);
    SDL_WaitThread(thread, nullptr);
    SDL_DestroySemaphore(answered);

    ASSERT_TRUE(started);
    EXPECT_EQ(answer, "") << "the dummy driver has no OpenGL";
    EXPECT_LT(took, std::chrono::milliseconds(OPENGL_PROBE_TIMEOUT_MS));
    EXPECT_TRUE(noChildLeft());
}

// The game has its answer as soon as the answering process closes its output: a video driver
// slow to let go after that (SDL_Quit held past the timeout by a preloaded library) holds up only
// that process, which the game then ends.
TEST_F(OpenGlProbeRun, TheAnswerComesBeforeTheDriverLetsGo) {
    ScopedEnv preload{"LD_PRELOAD", BREWQUAKE_SLOW_QUIT_SHIM};
    OpenGlProbe probe;
    probe.start(game);
    ASSERT_TRUE(probe.started());
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(probe.renderer(OPENGL_PROBE_TIMEOUT_MS), "") << "the dummy driver has no OpenGL";
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(OPENGL_PROBE_TIMEOUT_MS));
    EXPECT_TRUE(noChildLeft());
}

TEST_F(OpenGlProbeRun, NothingStartsWhenTheRendererIsChosenOrThereIsNoProgram) {
    OpenGlProbe unnamed;
    unnamed.start("");
    EXPECT_FALSE(unnamed.started());
    OpenGlProbe missing;
    missing.start(builtGameDir() + "/bin/no-such-program");
    EXPECT_FALSE(missing.started());
    setenv("SDL_RENDER_DRIVER", "software", 1);
    OpenGlProbe chosen;
    chosen.start(game);
    EXPECT_FALSE(chosen.started());
    EXPECT_EQ(chosen.renderer(OPENGL_PROBE_TIMEOUT_MS), "");
    EXPECT_TRUE(noChildLeft());
}

// Probes of the test's own, shell scripts standing in for the game's executable: the answering
// process is whatever the program given to start() does, and how the game reads it, ends it and
// cleans up after it is seen from outside.
class ScriptedProbe : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("SDL_RENDER_DRIVER"); }
    // An executable script in the test's folder; it is started with the probe's option, which it
    // ignores.
    std::string script(const std::string& name, const std::string& body) {
        const std::string path = folder.root + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    ScopedEnv renderDriver{"SDL_RENDER_DRIVER"};
    TempGameFolder folder{false};
};

bool descriptorOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1;
}

// Standard input replaced by a pipe that holds keys typed in the terminal the game was started
// from, for as long as the fixture lives.
class TypedInput {
public:
    TypedInput() : mSaved(dup(STDIN_FILENO)) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const char keys[] = "keys typed for the game";
        (void)!write(fds[1], keys, sizeof keys - 1);
        close(fds[1]);
        dup2(fds[0], STDIN_FILENO);
        close(fds[0]);
    }
    ~TypedInput() {
        dup2(mSaved, STDIN_FILENO);
        close(mSaved);
    }

private:
    int mSaved;
};

// The calling thread with the close signals blocked, as a library's thread may leave it.
class BlockedCloseSignals {
public:
    BlockedCloseSignals() {
        sigset_t close;
        sigemptyset(&close);
        for (int signal : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&close, signal);
        pthread_sigmask(SIG_BLOCK, &close, &mBefore);
    }
    ~BlockedCloseSignals() { pthread_sigmask(SIG_SETMASK, &mBefore, nullptr); }

private:
    sigset_t mBefore;
};

// What the answering process writes until it closes its output is the answer, whatever it does
// after that, however it writes it, and nothing of the game's reaches it or comes back from it:
// not the keys waiting on the game's input, not the signals the game blocks, not its driver's
// chatter on the error output.
TEST_F(ScriptedProbe, TheAnswerIsWhatTheProcessWritesBeforeItsOutputCloses) {
    const struct {
        const char* what;
        const char* body;
        const char* answer;
    } cases[] = {
        {"a renderer string", "printf 'llvmpipe (LLVM 15.0.6, 256 bits)'", "llvmpipe (LLVM 15.0.6, 256 bits)"},
        {"an answer in pieces, the first of one byte", "printf l; sleep 0.1; printf lvmpipe", "llvmpipe"},
        {"a driver slow to let go once the output is closed", "printf softpipe; exec sleep 30 >&-", "softpipe"},
        {"a driver that talks on the error output", "echo 'a warning of the driver' >&2; printf swrast", "swrast"},
        {"a program that reads its input", "cat", ""},
        {"a program that tells its blocked signals", "exec grep '^SigBlk:' /proc/self/status",
         "SigBlk:\t0000000000000000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string program = script("probe", c.body);
        std::string answer;
        std::chrono::steady_clock::duration took{};
        testing::internal::CaptureStderr();
        {
            TypedInput typed;
            BlockedCloseSignals blocked;
            OpenGlProbe probe;
            probe.start(program);
            ASSERT_TRUE(probe.started());
            const auto begin = std::chrono::steady_clock::now();
            answer = probe.renderer(OPENGL_PROBE_TIMEOUT_MS);
            took = std::chrono::steady_clock::now() - begin;
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(answer, c.answer);
        EXPECT_LT(took, std::chrono::milliseconds(OPENGL_PROBE_TIMEOUT_MS));
        EXPECT_TRUE(noChildLeft());
    }
}

// A handled signal (a close request noted while the game starts) interrupts the wait for the
// answer, and the wait for the ended process; the answer is waited for all the same, and the
// process too. An interval timer interrupts them every millisecond here. A process holding much
// memory takes some milliseconds to end once killed.
TEST_F(ScriptedProbe, SignalsDuringTheWaitsLoseNeitherTheAnswerNorTheProcess) {
    const struct {
        const char* what;
        const char* body;
    } cases[] = {
        {"an answer after a while", "sleep 0.2; printf 'llvmpipe (LLVM 15.0.6, 256 bits)'; sleep 0.1"},
        {"a process slow to end once killed",
         "exec python3 -c \"import os, time; held = b'x' * (256 << 20); os.write(1, b'llvmpipe (LLVM 15.0.6, 256 "
         "bits)'); os.close(1); time.sleep(30)\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenGlProbe probe;
        probe.start(script("probe", c.body));
        ASSERT_TRUE(probe.started());
        std::string answer;
        int interruptions = 0;
        {
            MillisecondSignals signals;
            ASSERT_TRUE(signals.running());
            answer = probe.renderer(OPENGL_PROBE_TIMEOUT_MS);
            interruptions = signals.interruptions();
        }
        EXPECT_GT(interruptions, 0);
        EXPECT_EQ(answer, "llvmpipe (LLVM 15.0.6, 256 bits)");
        EXPECT_TRUE(noChildLeft());
    }
}

// A driver that hangs costs start-up the timeout and no more: the process is ended then, and
// so is one the game drops without asking (start-up failing before its renderer is made), or a
// second one it might start.
TEST_F(ScriptedProbe, AProcessThatDoesNotAnswerIsEndedAndLeavesNothing) {
    const Uint32 timeoutMs = 200;
    const std::string hangs = script("hangs", "exec sleep 30");
    const std::set<int> descriptors = openDescriptors();
    const struct {
        const char* what;
        bool asked;
        bool startedTwice;
    } cases[] = {
        {"asked, it does not answer in time", true, false},
        {"dropped without being asked", false, false},
        {"started twice, then asked", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto begin = std::chrono::steady_clock::now();
        {
            OpenGlProbe probe;
            probe.start(hangs);
            ASSERT_TRUE(probe.started());
            if (c.startedTwice) probe.start(hangs);
            if (c.asked) {
                EXPECT_EQ(probe.renderer(timeoutMs), "");
                EXPECT_FALSE(probe.started());
                EXPECT_TRUE(noChildLeft());
                EXPECT_EQ(openDescriptors(), descriptors);
            }
        }
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(OPENGL_PROBE_TIMEOUT_MS));
        EXPECT_TRUE(noChildLeft());
        EXPECT_EQ(openDescriptors(), descriptors);
    }
}

// The pipe of the answer is closed once the answer is read, and nothing else of the game's is:
// also when the game was started with its standard input closed, so that the pipe took its place.
TEST_F(ScriptedProbe, TheAnswersPipeIsClosedOnceAndOnlyIt) {
    const std::string answers = script("probe", "printf softpipe");
    const int saved = dup(STDIN_FILENO);
    for (bool inputClosed : {false, true}) {
        SCOPED_TRACE(inputClosed ? "standard input closed" : "standard input open");
        if (inputClosed) close(STDIN_FILENO);
        const std::set<int> descriptors = openDescriptors();
        {
            OpenGlProbe probe;
            probe.start(answers);
            ASSERT_TRUE(probe.started());
            EXPECT_EQ(probe.renderer(OPENGL_PROBE_TIMEOUT_MS), "softpipe");
            EXPECT_EQ(openDescriptors(), descriptors);
            EXPECT_EQ(descriptorOpen(STDIN_FILENO), !inputClosed);
        }
        EXPECT_EQ(openDescriptors(), descriptors);
        EXPECT_EQ(descriptorOpen(STDIN_FILENO), !inputClosed);
        dup2(saved, STDIN_FILENO);
    }
    close(saved);
    // A program that cannot be started keeps no end of its pipe either. Under qemu-user,
    // posix_spawn is a fork whose exec fails later: the program shows as one that says nothing.
    const std::set<int> descriptors = openDescriptors();
    {
        OpenGlProbe missing;
        missing.start(folder.root + "/no-such-program");
#ifndef BREWQUAKE_TARGET_EMULATOR
        EXPECT_FALSE(missing.started());
        EXPECT_EQ(openDescriptors(), descriptors);
#endif
        EXPECT_EQ(missing.renderer(OPENGL_PROBE_TIMEOUT_MS), "");
    }
    EXPECT_EQ(openDescriptors(), descriptors);
}

// Start-up asks once, and the question gives back all the memory it took, the spawn's file
// actions included.
TEST_F(ScriptedProbe, EachQuestionGivesBackTheMemoryItTook) {
    const std::string answers = script("probe", "printf softpipe");
    auto ask = [&answers] {
        OpenGlProbe probe;
        probe.start(answers);
        return probe.renderer(OPENGL_PROBE_TIMEOUT_MS);
    };
    ASSERT_EQ(ask(), "softpipe");  // and the C library's allocations made once per process
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 10; i++) ask();
    EXPECT_EQ(mallinfo2().uordblks, before);
}

}  // namespace
