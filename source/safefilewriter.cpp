// SPDX-License-Identifier: MIT
// SafeFileWriter: a data file saved beside itself, on the disk, then renamed over the old one.
#include "safefilewriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "constants.h"

namespace {

// The fields go into a byte vector; SDL_RWwrite is all the savers call.
std::vector<Uint8>& bytesOf(SDL_RWops* rw) {
    return *static_cast<std::vector<Uint8>*>(rw->hidden.unknown.data1);
}

Sint64 SDLCALL memorySize(SDL_RWops* rw) {
    return Sint64(bytesOf(rw).size());
}

Sint64 SDLCALL memorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
    if (whence == RW_SEEK_CUR && offset == 0) return Sint64(bytesOf(rw).size());
    return SDL_SetError("A save is written from start to end");
}

size_t SDLCALL memoryRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

size_t SDLCALL memoryWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t num) {
    const Uint8* from = static_cast<const Uint8*>(ptr);
    bytesOf(rw).insert(bytesOf(rw).end(), from, from + size * num);
    return num;
}

int SDLCALL memoryClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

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
    std::string at = path;
    for (int hop = 0; hop < SAVE_MAX_LINK_HOPS; hop++) {
        struct stat info;
        if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
        char target[PATH_MAX];
        const ssize_t length = readlink(at.c_str(), target, sizeof(target) - 1);
        if (length < 0) return at;  // gone meanwhile: the save makes it anew
        target[length] = '\0';
        // A relative link leads on from the folder the link lies in.
        at = target[0] == '/' ? std::string(target) : folderOf(at) + "/" + target;
    }
    SDL_SetError("%s", strerror(ELOOP));
    return "";
}

SafeFileWriter::SafeFileWriter(const std::string& path) : mTarget(finalTarget(path)), mFile(nullptr) {
    if (mTarget.empty()) return;
    mTemp = mTarget + ".tmp";
    if (access(mTarget.c_str(), F_OK) == 0 && access(mTarget.c_str(), W_OK) != 0) {
        failWithErrno();
        return;
    }
    mFile = SDL_AllocRW();
    if (mFile == nullptr) return;
    mFile->type = SDL_RWOPS_UNKNOWN;
    mFile->size = memorySize;
    mFile->seek = memorySeek;
    mFile->read = memoryRead;
    mFile->write = memoryWrite;
    mFile->close = memoryClose;
    mFile->hidden.unknown.data1 = &mBytes;
}

SafeFileWriter::~SafeFileWriter() {
    if (mFile != nullptr) SDL_RWclose(mFile);
}

bool SafeFileWriter::commit(bool writesOk) {
    if (!writesOk) {
        SDL_SetError("Unable to write %s", mTarget.c_str());
        return false;
    }

    // A new file of our own: whatever an interrupted save left under the name goes first (not a
    // folder: that makes the creation fail, and the save with it).
    unlink(mTemp.c_str());
    const int fd = open(mTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, SAVE_FILE_MODE);
    if (fd < 0) return failWithErrno();
    auto abandon = [&](int closeFd) {
        const int error = errno;
        if (closeFd >= 0) close(closeFd);
        unlink(mTemp.c_str());
        errno = error;
        return failWithErrno();
    };

    // The old file's permissions; a file system that has none (FAT) keeps its own.
    struct stat old;
    if (stat(mTarget.c_str(), &old) == 0) (void)fchmod(fd, old.st_mode & SAVE_FILE_MODE_BITS);

    size_t done = 0;
    while (done < mBytes.size()) {
        const ssize_t n = write(fd, mBytes.data() + done, mBytes.size() - done);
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
    if (rename(mTemp.c_str(), mTarget.c_str()) != 0) return abandon(-1);

    // The rename itself on the disk.
    const int folder = open(folderOf(mTarget).c_str(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}
