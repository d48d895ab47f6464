/* SPDX-License-Identifier: MIT */
/* A preload library for the save tests: logs, in the order they happen, the calls by which a
 * process hands file data to the kernel, flushes it to the disk and renames files, one line each
 * into the file named by BREWQUAKE_SYNC_LOG (nothing is logged without it):
 *
 *   open <path> <r|w>     a file opened (w: for writing)
 *   data <path>           written, or a stream holding unwritten data flushed or closed
 *   sync <path>           fsync or fdatasync of the file or folder
 *   syncall               sync or syncfs
 *   rename <from> <to>
 *
 * Paths are absolute: descriptors are named through /proc/self/fd, the folders of path arguments
 * resolved. Every call then goes on to the C library's own function. Fields are tab-separated.
 *
 * Built without sanitizers, it also works inside a sanitized executable: the sanitizer's own
 * wrappers call on to these functions, found after the executable. */
#undef _FILE_OFFSET_BITS
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define LINE_BYTES (3 * PATH_MAX)

/* The C library's function `name`, looked up once. */
#define REAL(type, name) \
    static type real_##name = NULL; \
    if (real_##name == NULL) real_##name = (type)dlsym(RTLD_NEXT, #name)

typedef int (*open_fn)(const char*, int, ...);
typedef int (*openat_fn)(int, const char*, int, ...);
typedef FILE* (*fopen_fn)(const char*, const char*);
typedef ssize_t (*write_fn)(int, const void*, size_t);
typedef ssize_t (*pwrite_fn)(int, const void*, size_t, off_t);
typedef ssize_t (*pwrite64_fn)(int, const void*, size_t, off64_t);
typedef ssize_t (*writev_fn)(int, const struct iovec*, int);
typedef int (*file_fn)(FILE*);
typedef int (*fd_fn)(int);
typedef void (*void_fn)(void);
typedef int (*rename_fn)(const char*, const char*);
typedef int (*renameat_fn)(int, const char*, int, const char*);
typedef int (*renameat2_fn)(int, const char*, int, const char*, unsigned int);

static int log_fd = -1;
static pthread_once_t log_once = PTHREAD_ONCE_INIT;

static void open_log(void) {
    const char* path = getenv("BREWQUAKE_SYNC_LOG");
    REAL(open_fn, open);
    if (path != NULL && real_open != NULL) log_fd = real_open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

/* One whole line per write on an appending descriptor, so lines of two threads never mix. */
static void log_line(const char* event, const char* a, const char* b) {
    pthread_once(&log_once, open_log);
    if (log_fd < 0) return;
    char line[LINE_BYTES];
    int n;
    if (a == NULL)
        n = snprintf(line, sizeof line, "%s\n", event);
    else if (b == NULL)
        n = snprintf(line, sizeof line, "%s\t%s\n", event, a);
    else
        n = snprintf(line, sizeof line, "%s\t%s\t%s\n", event, a, b);
    if (n <= 0) return;
    if (n >= (int)sizeof line) n = (int)sizeof line - 1;
    REAL(write_fn, write);
    if (real_write != NULL) real_write(log_fd, line, (size_t)n);
}

static int logging(void) {
    pthread_once(&log_once, open_log);
    return log_fd >= 0;
}

static void fd_path(int fd, char* out, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, out, size - 1);
    out[n > 0 ? n : 0] = '\0';
}

/* Truncating snprintf: a path longer than the buffer is cut, which only shortens a log line. */
static void copy_text(char* out, size_t size, const char* format, const char* a, const char* b) {
    if (snprintf(out, size, format, a, b) >= (int)size) out[size - 1] = '\0';
}

/* The path with its folder resolved (the file itself may not exist yet, or any more). */
static void absolute_path(int dirfd, const char* path, char* out, size_t size) {
    char joined[PATH_MAX];
    if (path[0] == '/') {
        copy_text(joined, sizeof joined, "%s%s", path, "");
    } else {
        char base[PATH_MAX];
        if (dirfd == AT_FDCWD) {
            if (getcwd(base, sizeof base) == NULL) base[0] = '\0';
        } else {
            fd_path(dirfd, base, sizeof base);
        }
        copy_text(joined, sizeof joined, "%s/%s", base, path);
    }
    char* slash = strrchr(joined, '/');
    char folder[PATH_MAX];
    if (slash != NULL && slash != joined) {
        *slash = '\0';
        if (realpath(joined, folder) != NULL) {
            copy_text(out, size, "%s/%s", folder, slash + 1);
            return;
        }
        *slash = '/';
    }
    copy_text(out, size, "%s%s", joined, "");
}

static void log_fd_event(const char* event, int fd) {
    if (!logging()) return;
    char path[PATH_MAX];
    fd_path(fd, path, sizeof path);
    log_line(event, path, NULL);
}

static void log_open(int dirfd, const char* path, int writing) {
    if (!logging() || path == NULL) return;
    char full[PATH_MAX];
    absolute_path(dirfd, path, full, sizeof full);
    log_line("open", full, writing ? "w" : "r");
}

static void log_rename(int fromfd, const char* from, int tofd, const char* to) {
    if (!logging() || from == NULL || to == NULL) return;
    char a[PATH_MAX], b[PATH_MAX];
    absolute_path(fromfd, from, a, sizeof a);
    absolute_path(tofd, to, b, sizeof b);
    log_line("rename", a, b);
}

static int writes(int flags) {
    return (flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT) || (flags & O_TRUNC);
}

static mode_t mode_argument(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

/* ---- Opening ------------------------------------------------------------------------------- */

/* open64 and openat64 are the same calls under their large-file names; the mode argument is read
 * only when the flags say there is one. */
#define OPEN_WRAPPER(name)                                      \
    int name(const char* path, int flags, ...) {                \
        va_list args;                                           \
        va_start(args, flags);                                  \
        const mode_t mode = mode_argument(flags, args);         \
        va_end(args);                                           \
        REAL(open_fn, name);                                    \
        const int fd = real_##name(path, flags, mode);          \
        if (fd >= 0) log_open(AT_FDCWD, path, writes(flags));   \
        return fd;                                              \
    }
#define OPENAT_WRAPPER(name)                                    \
    int name(int dirfd, const char* path, int flags, ...) {     \
        va_list args;                                           \
        va_start(args, flags);                                  \
        const mode_t mode = mode_argument(flags, args);         \
        va_end(args);                                           \
        REAL(openat_fn, name);                                  \
        const int fd = real_##name(dirfd, path, flags, mode);   \
        if (fd >= 0) log_open(dirfd, path, writes(flags));      \
        return fd;                                              \
    }
#define FOPEN_WRAPPER(name)                                                                \
    FILE* name(const char* path, const char* mode) {                                       \
        REAL(fopen_fn, name);                                                              \
        FILE* file = real_##name(path, mode);                                              \
        if (file != NULL) log_open(AT_FDCWD, path, strpbrk(mode, "wa+") != NULL);          \
        return file;                                                                       \
    }

OPEN_WRAPPER(open)
OPEN_WRAPPER(open64)
OPENAT_WRAPPER(openat)
OPENAT_WRAPPER(openat64)
FOPEN_WRAPPER(fopen)
FOPEN_WRAPPER(fopen64)

/* ---- Data handed to the kernel ---------------------------------------------------------------- */

ssize_t write(int fd, const void* buffer, size_t count) {
    REAL(write_fn, write);
    const ssize_t n = real_write(fd, buffer, count);
    if (n > 0) log_fd_event("data", fd);
    return n;
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    REAL(pwrite_fn, pwrite);
    const ssize_t n = real_pwrite(fd, buffer, count, offset);
    if (n > 0) log_fd_event("data", fd);
    return n;
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset) {
    REAL(pwrite64_fn, pwrite64);
    const ssize_t n = real_pwrite64(fd, buffer, count, offset);
    if (n > 0) log_fd_event("data", fd);
    return n;
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
    REAL(writev_fn, writev);
    const ssize_t n = real_writev(fd, iov, count);
    if (n > 0) log_fd_event("data", fd);
    return n;
}

/* A stream's buffer reaches the kernel inside the C library, where no call can be seen: the flush
 * and the close are logged as the moment its data is written. */
int fflush(FILE* file) {
    if (file != NULL) log_fd_event("data", fileno(file));
    REAL(file_fn, fflush);
    return real_fflush(file);
}

int fclose(FILE* file) {
    if (file != NULL) log_fd_event("data", fileno(file));
    REAL(file_fn, fclose);
    return real_fclose(file);
}

/* ---- Flushing to the disk ------------------------------------------------------------------ */

int fsync(int fd) {
    log_fd_event("sync", fd);
    REAL(fd_fn, fsync);
    return real_fsync(fd);
}

int fdatasync(int fd) {
    log_fd_event("sync", fd);
    REAL(fd_fn, fdatasync);
    return real_fdatasync(fd);
}

void sync(void) {
    if (logging()) log_line("syncall", NULL, NULL);
    REAL(void_fn, sync);
    real_sync();
}

int syncfs(int fd) {
    if (logging()) log_line("syncall", NULL, NULL);
    REAL(fd_fn, syncfs);
    return real_syncfs(fd);
}

/* ---- Renaming ------------------------------------------------------------------------------ */

int rename(const char* from, const char* to) {
    REAL(rename_fn, rename);
    const int result = real_rename(from, to);
    if (result == 0) log_rename(AT_FDCWD, from, AT_FDCWD, to);
    return result;
}

int renameat(int fromfd, const char* from, int tofd, const char* to) {
    REAL(renameat_fn, renameat);
    const int result = real_renameat(fromfd, from, tofd, to);
    if (result == 0) log_rename(fromfd, from, tofd, to);
    return result;
}

int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned int flags) {
    REAL(renameat2_fn, renameat2);
    const int result = real_renameat2(fromfd, from, tofd, to, flags);
    if (result == 0) log_rename(fromfd, from, tofd, to);
    return result;
}
