// SPDX-License-Identifier: MIT
// Regular files on POSIX systems: opened without blocking, then told apart by fstat.
#include "platform/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FILE* openRegularFile(const std::string& path) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SDL_SetError("%s", strerror(errno));
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        SDL_SetError("%s is not a regular file", path.c_str());
        close(fd);
        return nullptr;
    }
    // The flag means nothing to a regular file; it goes so that the stream is read like any other.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        SDL_SetError("%s", strerror(errno));
        close(fd);
    }
    return file;
}
