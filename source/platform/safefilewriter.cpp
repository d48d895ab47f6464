// SPDX-License-Identifier: MIT
// SafeFileWriter: a data file gathered in memory, then put in place by the system's side
// (safefilewriter_<system>.cpp).
#include "platform/safefilewriter.h"

namespace {

// The fields go into a byte vector; SDL_RWwrite is all the savers call.
std::vector<Uint8>& bytesOf(SDL_RWops* rw) {
    // data1 holds the address of the writer's mBytes, so the stream must not be used after its
    // writer is gone.
    return *static_cast<std::vector<Uint8>*>(rw->hidden.unknown.data1);
}

Sint64 SDLCALL memorySize(SDL_RWops* rw) {
    return Sint64(bytesOf(rw).size());
}

Sint64 SDLCALL memorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Writes only append, so the position is always the size; this lets SDL_RWtell work while real
    // seeks fail with -1.
    if (whence == RW_SEEK_CUR && offset == 0) return Sint64(bytesOf(rw).size());
    return SDL_SetError("A save is written from start to end");
}

size_t SDLCALL memoryRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

size_t SDLCALL memoryWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t num) {
    const Uint8* from = static_cast<const Uint8*>(ptr);
    bytesOf(rw).insert(bytesOf(rw).end(), from, from + size * num);
    // Counts objects, not bytes: size 4 and num 2 append 8 bytes and return 2.
    return num;
}

int SDLCALL memoryClose(SDL_RWops* rw) {
    // Frees the stream alone; the bytes belong to the SafeFileWriter.
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

bool SafeFileWriter::canReplace(const std::string& path) {
    const std::string target = finalTarget(path);
    return !target.empty() && mayReplace(target);
}

SafeFileWriter::SafeFileWriter(const std::string& path) : mTarget(finalTarget(path)), mFile(nullptr) {
    // mFile stays null when the target is refused, which the destructor allows for.
    if (mTarget.empty() || !mayReplace(mTarget)) return;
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
    // Closing writes nothing to disk: without a commit the gathered bytes are dropped.
    if (mFile != nullptr) SDL_RWclose(mFile);
}

bool SafeFileWriter::commit(bool writesOk) {
    // After a failed write replace is not called, so incomplete bytes never reach the target.
    if (!writesOk) {
        SDL_SetError("Unable to write %s", mTarget.c_str());
        return false;
    }
    return replace(mTarget, mBytes);
}
