// SPDX-License-Identifier: MIT
// The file descriptors the test process has open (POSIX: read from /proc/self/fd), for the tests
// that show a unit leaves them as it found them: a file opened and closed, a save, the probe's pipe.
#pragma once

#include <dirent.h>

#include <cstdlib>
#include <set>

inline std::set<int> openDescriptors() {
    std::set<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return fds;
    const int own = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const int fd = atoi(entry->d_name);
        if (fd != own) fds.insert(fd);
    }
    closedir(dir);
    return fds;
}
