// SPDX-License-Identifier: MIT
// A full disk for the save tests, preloaded into the game (LD_PRELOAD): write(), fsync() and
// fdatasync() on a file below the folder BREWQUAKE_FULL_DISK names fail with ENOSPC, as on a disk
// that has filled up. BREWQUAKE_FULL_DISK_CALLS lists the faults, comma-separated: "write" and
// "fsync" fail those calls; "short" makes each write take only half of what it is given (a write
// cut short, which the caller must carry on); "nothing" makes each write take nothing and return
// 0, with EINTR left in errno as an earlier interrupted call may leave it; "close" closes the file
// and then reports EIO, as a network file system reports a write it lost; "readlink" fails with
// EIO on a link below the folder, as a damaged disk may. Every other call, and every other file,
// goes to the C library. The game closing its standard input is told on standard error: nothing
// in the game may close what it was given.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef ssize_t (*ReadlinkCall)(const char*, char*, size_t);
static ssize_t real_readlink(const char* path, char* buffer, size_t size) {
    static ReadlinkCall real = NULL;
    if (real == NULL) real = (ReadlinkCall)dlsym(RTLD_NEXT, "readlink");
    return real(path, buffer, size);
}

static int below_full_folder_path(const char* path) {
    const char* folder = getenv("BREWQUAKE_FULL_DISK");
    if (folder == NULL || folder[0] == '\0') return 0;
    const size_t length = strlen(folder);
    return strncmp(path, folder, length) == 0 && path[length] == '/';
}

static int below_full_folder(int fd) {
    char link[64];
    char path[4096];
    snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    const ssize_t n = real_readlink(link, path, sizeof(path) - 1);
    if (n <= 0) return 0;
    path[n] = '\0';
    return below_full_folder_path(path);
}

static int asked(const char* call) {
    const char* calls = getenv("BREWQUAKE_FULL_DISK_CALLS");
    if (calls == NULL) return 0;
    const size_t length = strlen(call);
    for (const char* at = strstr(calls, call); at != NULL; at = strstr(at + 1, call)) {
        const int starts = at == calls || at[-1] == ',';
        const int ends = at[length] == '\0' || at[length] == ',';
        if (starts && ends) return 1;
    }
    return 0;
}

static int fails(const char* call, int fd) {
    return asked(call) && below_full_folder(fd);
}

ssize_t write(int fd, const void* buffer, size_t count) {
    static ssize_t (*real)(int, const void*, size_t) = NULL;
    if (real == NULL) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (fails("write", fd)) {
        errno = ENOSPC;
        return -1;
    }
    if (fails("nothing", fd)) {
        errno = EINTR;
        return 0;
    }
    if (count > 1 && fails("short", fd)) count = (count + 1) / 2;
    return real(fd, buffer, count);
}

// A link's path with its folder resolved (not the link itself): the game names its files through
// bin/.. and links of the test's temporary folder.
static int link_below_full_folder(const char* path) {
    char folder[4096];
    const char* slash = strrchr(path, '/');
    if (slash == NULL || (size_t)(slash - path) >= sizeof(folder)) return 0;
    memcpy(folder, path, (size_t)(slash - path));
    folder[slash - path] = '\0';
    char* real = realpath(folder[0] == '\0' ? "/" : folder, NULL);
    if (real == NULL) return 0;
    char full[8192];
    snprintf(full, sizeof(full), "%s%s", real, slash);
    free(real);
    return below_full_folder_path(full);
}

ssize_t readlink(const char* path, char* buffer, size_t size) {
    if (asked("readlink") && link_below_full_folder(path)) {
        errno = EIO;
        return -1;
    }
    return real_readlink(path, buffer, size);
}

int close(int fd) {
    static int (*real)(int) = NULL;
    if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "close");
    if (fd == STDIN_FILENO && getenv("BREWQUAKE_FULL_DISK") != NULL)
        fprintf(stderr, "full-disk shim: standard input closed\n");
    const int failing = fails("close", fd);  // asked while the descriptor still names its file
    const int result = real(fd);
    if (failing && result == 0) {
        errno = EIO;
        return -1;
    }
    return result;
}

// fsync and fdatasync alike: both are where a disk reports the data it could not keep.
typedef int (*SyncCall)(int);
static int sync_call(const char* name, SyncCall* real, int fd) {
    if (*real == NULL) *real = (SyncCall)dlsym(RTLD_NEXT, name);
    if (fails("fsync", fd)) {
        errno = ENOSPC;
        return -1;
    }
    return (*real)(fd);
}

int fsync(int fd) {
    static SyncCall real = NULL;
    return sync_call("fsync", &real, fd);
}

int fdatasync(int fd) {
    static SyncCall real = NULL;
    return sync_call("fdatasync", &real, fd);
}

// Tells the test that the preload took: a platform that cannot preload gives no full disk.
__attribute__((constructor)) static void announce(void) {
    if (getenv("BREWQUAKE_FULL_DISK") != NULL) fprintf(stderr, "full-disk shim: in place\n");
}
