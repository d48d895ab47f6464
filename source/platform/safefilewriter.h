// SPDX-License-Identifier: MIT
// SafeFileWriter: how a data file is saved so that no fault at saving time costs the old one.
// The fields are gathered in memory, written into a new file beside the old one, put on the disk,
// and only then renamed over the old file: a crash, a power cut or a full disk leaves the old file
// or the whole new one, never a part.
//
// A save file that is a symbolic link (a player keeping the high score elsewhere) stays a link:
// the file it leads to is the one replaced, the same way, beside itself. Only the player's own
// links are followed, to a regular file of the player's in a folder of the player's: in a shared
// folder another user's link could otherwise make the game overwrite any file of the player's, or
// a device node. A link of anyone else, a link that leads nowhere, and anything that is not a
// regular file are not replaced, nor is a file the player may not write. The new file keeps the
// old one's permissions.
//
// Used by GameDirector::setFileList, to choose a folder whose saves can all be replaced, and by
// the saves themselves (saveDataFile at shut-down, and a missing file made at start-up).
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

class SafeFileWriter {
public:
    explicit SafeFileWriter(const std::string& path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // False when the file may not be replaced; SDL_GetError says why.
    bool isOpen() const { return mFile != nullptr; }
    // Where the fields are written, in file order; nothing reaches the disk before commit.
    SDL_RWops* file() { return mFile; }
    // Puts the new contents in place. False, with the reason in SDL_GetError, when a field could
    // not be written (`writesOk` false) or the new file could not be made, written, put on the
    // disk or renamed; the old file is then as it was and no new file is left beside it.
    bool commit(bool writesOk);

    // The file a save to `path` replaces: `path` itself (which may not exist yet), or the end of
    // its chain of the player's own links. Empty, with the reason in SDL_GetError, when the save
    // may not go there (see above) or the chain never ends.
    static std::string finalTarget(const std::string& path);
    // True when a save to `path` may replace what is there: finalTarget has one, and the player
    // may write it. False with the reason in SDL_GetError.
    static bool canReplace(const std::string& path);

    // The permission bits a replacing file takes over from the file it replaces.
    static const unsigned MODE_BITS = 07777;

private:
    // The system's side. Whether the file may be replaced at all (false with the reason in
    // SDL_GetError); and the replacement: `bytes` in a new file beside `target`, on the disk,
    // renamed over it.
    static bool mayReplace(const std::string& target);
    static bool replace(const std::string& target, const std::vector<Uint8>& bytes);

    std::string mTarget;
    std::vector<Uint8> mBytes;
    SDL_RWops* mFile;
};
