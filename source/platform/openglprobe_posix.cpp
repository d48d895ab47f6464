// SPDX-License-Identifier: MIT
// OpenGlProbe on POSIX systems: the game's executable started again with posix_spawn, which is
// safe in a process that runs threads, its standard output a pipe the game reads.
#include "platform/openglprobe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

const size_t OPENGL_PROBE_CHUNK = 256;        // bytes read from the answer at a time
const size_t OPENGL_PROBE_MAX_ANSWER = 1024;  // a renderer string is a short line

// The process that answers: its output into the pipe, nothing else of the game's (its input and
// error output go nowhere), the signals as a fresh program has them.
pid_t spawnAnswer(const std::string& program, int out) {
    posix_spawn_file_actions_t files;
    if (posix_spawn_file_actions_init(&files) != 0) return -1;
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, out, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    std::string name = program;
    std::string option = OPENGL_PROBE_OPTION;
    char* argv[] = {name.data(), option.data(), nullptr};
    pid_t child = -1;
    if (posix_spawn(&child, program.c_str(), &files, &attributes, argv, environ) != 0) child = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return child;
}

// The answering process ended and waited for. Its id is checked here again, next to the kill:
// kill() of 0 or of a negative id signals the game's whole process group, or every process the
// game may signal.
void endAnswer(pid_t child) {
    if (child <= 0) return;
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

OpenGlProbe::~OpenGlProbe() {
    reap();
}

void OpenGlProbe::start(const std::string& program) {
    if (started() || program.empty() || SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    const pid_t child = spawnAnswer(program, fds[1]);
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return;
    }
    mChild = long(child);
    mPipe = fds[0];
}

std::string OpenGlProbe::renderer(Uint32 timeoutMs) {
    std::string answer;
    if (!started()) return answer;
    const Uint32 start = SDL_GetTicks();
    bool finished = false;
    while (!finished) {
        const Uint32 spent = SDL_GetTicks() - start;
        if (spent >= timeoutMs) break;
        pollfd pfd{mPipe, POLLIN, 0};
        const int ready = poll(&pfd, 1, int(timeoutMs - spent));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char chunk[OPENGL_PROBE_CHUNK];
        const ssize_t got = read(mPipe, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            finished = true;  // the output closed: the answer is whole, or there is none
        } else if (answer.size() < OPENGL_PROBE_MAX_ANSWER) {
            answer.append(chunk, size_t(got));
        }
    }
    reap();
    return finished ? answer : std::string();
}

void OpenGlProbe::reap() {
    if (mPipe >= 0) close(mPipe);
    mPipe = -1;
    if (mChild <= 0) return;
    endAnswer(pid_t(mChild));
    mChild = -1;
}
