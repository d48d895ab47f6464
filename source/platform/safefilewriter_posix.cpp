// SPDX-License-Identifier: MIT
// SafeFileWriter on POSIX systems: the new file beside the old one, fsync, rename, and the
// folder's fsync; links followed by readlink.
#include "platform/safefilewriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// A save follows at most this many symbolic links to its file, as the kernel does.
const int SAVE_MAX_LINK_HOPS = 40;
// A save file made anew gets these permissions less the umask, as fopen gives; one that replaces
// an old file takes that file's permission bits.
const mode_t SAVE_FILE_MODE = 0666;

bool failWithErrno() {
    SDL_SetError("%s", strerror(errno));
    return false;
}

std::string folderOf(const std::string& path) {
    const size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

}  // namespace

std::string SafeFileWriter::finalTarget(const std::string& path) {
    const uid_t player = geteuid();
    std::string at = path;
    // `hop` links have been followed to reach `at`: the last one may be a file after as many links
    // as the kernel follows itself.
    for (int hop = 0; hop <= SAVE_MAX_LINK_HOPS; hop++) {
        struct stat info;
        if (lstat(at.c_str(), &info) != 0) {
            if (errno == ENOENT && hop == 0) return at;  // a new file
            SDL_SetError("%s is a link that leads nowhere", path.c_str());
            return "";
        }
        if (S_ISREG(info.st_mode)) {
            if (hop == 0) return at;
            struct stat folder;
            if (info.st_uid != player || stat(folderOf(at).c_str(), &folder) != 0 || folder.st_uid != player) {
                SDL_SetError("%s leads to %s, which is not a file in a folder of the player's", path.c_str(),
                             at.c_str());
                return "";
            }
            return at;
        }
        if (!S_ISLNK(info.st_mode)) {
            SDL_SetError("%s is not a regular file", at.c_str());
            return "";
        }
        if (info.st_uid != player) {
            SDL_SetError("%s is a link of another user", at.c_str());
            return "";
        }
        char target[PATH_MAX];
        const ssize_t length = readlink(at.c_str(), target, sizeof(target) - 1);
        if (length < 0) {
            failWithErrno();
            return "";
        }
        target[length] = '\0';
        // A relative link leads on from the folder the link lies in.
        at = target[0] == '/' ? std::string(target) : folderOf(at) + "/" + target;
    }
    SDL_SetError("%s", strerror(ELOOP));
    return "";
}

bool SafeFileWriter::mayReplace(const std::string& target) {
    if (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0) return failWithErrno();
    return true;
}

bool SafeFileWriter::replace(const std::string& target, const std::vector<Uint8>& bytes) {
    const std::string temp = target + ".tmp";
    // A new file of our own: whatever an interrupted save left under the name goes first (not a
    // folder: that makes the creation fail, and the save with it).
    unlink(temp.c_str());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, SAVE_FILE_MODE);
    if (fd < 0) return failWithErrno();
    auto abandon = [&](int closeFd) {
        const int error = errno;
        if (closeFd >= 0) close(closeFd);
        unlink(temp.c_str());
        errno = error;
        return failWithErrno();
    };

    // The old file's permissions; a file system that has none (FAT) keeps its own.
    struct stat old;
    if (stat(target.c_str(), &old) == 0) (void)fchmod(fd, old.st_mode & MODE_BITS);

    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return abandon(fd);
        }
        done += size_t(n);
    }
    // On the disk before the rename, so that a power cut leaves the old file or the new one; a
    // disk that cannot take the data says so here at the latest.
    if (fsync(fd) != 0) return abandon(fd);
    if (close(fd) != 0) return abandon(-1);
    if (rename(temp.c_str(), target.c_str()) != 0) return abandon(-1);

    // The rename itself on the disk.
    const int folder = open(folderOf(target).c_str(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}
