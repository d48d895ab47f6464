// SPDX-License-Identifier: MIT
// The built game executable run on a test's game folder; see gamerun.h.
#include "support/gamerun.h"
#include "support/program.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

// Runs the built game as a child process and collects its output through one pipe until that
// closes or the time is up. With closeAfterStartUp, a file watch reports config.bin being closed,
// and SIGTERM is sent in answer. The child is then reaped and its exit status stored.
GameRun runGame(const TempGameFolder& folder, const GameRunOptions& options) {
    GameRun run;
    int watch = -1;
    if (options.closeAfterStartUp) {
        watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // Set before the fork, so the game cannot close the file unseen. config.bin must already
        // exist, as inotify cannot watch a missing path.
        if (watch < 0 || inotify_add_watch(watch, (folder.data + "/config.bin").c_str(), IN_CLOSE) < 0) return run;
    }
    int out[2];
    if (pipe(out) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        for (const std::string& name : options.unset) unsetenv(name.c_str());
        for (const auto& variable : options.set) setenv(variable.first.c_str(), variable.second.c_str(), 1);
        const std::string exe = builtGameDir() + "/bin/brewquake";
        const std::string arg0 = folder.executable();
        execBuilt(exe, arg0);
        // _exit skips the exit handlers and stdio buffers that the child inherited from the test
        // program.
        _exit(121);
    }
    // While the parent held this write end, the pipe would never report end of file.
    close(out[1]);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
    bool ended = false;  // its output closed: the game has ended
    while (!ended) {
        const long long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        pollfd fds[2] = {{out[0], POLLIN, 0}, {watch, POLLIN, 0}};
        // The watch is left out once it has fired. Its event is never read, so poll would return
        // at once every time and SIGTERM would be sent again.
        const nfds_t watched = watch >= 0 && !run.started ? 2 : 1;
        if (left <= 0 || poll(fds, watched, int(left)) <= 0) break;
        if (watched == 2 && (fds[1].revents & POLLIN)) {
            run.started = true;
            kill(pid, SIGTERM);
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buf[4096];
            const ssize_t n = read(out[0], buf, sizeof(buf));
            ended = n <= 0;
            if (n > 0) run.output.append(buf, size_t(n));
        }
    }
    if (!ended) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    if (watch >= 0) close(watch);
    run.exited = ended && WIFEXITED(status);
    // A game ended by a signal has no exit code, so it keeps -1 and exited stays false.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
