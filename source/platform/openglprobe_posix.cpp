// SPDX-License-Identifier: MIT
// OpenGlProbe on POSIX systems: a child process makes a hidden 1 x 1 OpenGL window and reads
// GL_RENDERER.
#include "platform/openglprobe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const size_t OPENGL_PROBE_CHUNK = 256;        // bytes read from the child at a time
const size_t OPENGL_PROBE_MAX_ANSWER = 1024;  // a renderer string is a short line

const unsigned GL_RENDERER_NAME = 0x1F01;  // glGetString(GL_RENDERER)
typedef const unsigned char* (*GlGetString)(unsigned);

int threadCount() {
    FILE* status = fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    int threads = 0;
    while (fgets(line, sizeof line, status) != nullptr) {
        if (sscanf(line, "Threads: %d", &threads) == 1) break;
    }
    fclose(status);
    return threads;
}

// In the child: nothing it does reaches the game's output, and it never returns.
[[noreturn]] void answerInChild(int out) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
        GlGetString getString = context != nullptr ? (GlGetString)SDL_GL_GetProcAddress("glGetString") : nullptr;
        const char* name = getString != nullptr ? (const char*)getString(GL_RENDERER_NAME) : nullptr;
        if (name != nullptr && write(out, name, strlen(name)) < 0) _exit(1);
    }
    // No SDL_Quit, no exit(): the game's buffered output and handlers belong to the parent.
    _exit(0);
}

}  // namespace

OpenGlProbe::~OpenGlProbe() {
    reap(true);
}

void OpenGlProbe::start() {
    if (started() || SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr || threadCount() != 1) return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    // What the game has written so far must not be written twice by the child's copy of it.
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        answerInChild(fds[1]);
    }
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
            finished = true;  // the child closed its end: it has answered or has nothing to say
        } else if (answer.size() < OPENGL_PROBE_MAX_ANSWER) {
            answer.append(chunk, size_t(got));
        }
    }
    reap(!finished);
    return finished ? answer : std::string();
}

void OpenGlProbe::reap(bool killFirst) {
    if (mPipe >= 0) close(mPipe);
    mPipe = -1;
    if (mChild <= 0) return;
    const pid_t child = pid_t(mChild);
    if (killFirst) kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    mChild = -1;
}
