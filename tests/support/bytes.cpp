// SPDX-License-Identifier: MIT
// Whole files of bytes for the tests; see bytes.h.
#include "support/bytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "constants.h"

// Reads and writes whole files as byte vectors and builds their contents from little-endian words,
// which concat joins in the order given.
Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::error_code ignored;
    // Removing a link first keeps the write from going through it to its target. The error code
    // keeps a failed removal from throwing.
    std::filesystem::remove(path, ignored);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes le32(Uint32 v) {
    // Each cast keeps the lowest byte: 0x01020304 gives 04 03 02 01.
    return {Uint8(v), Uint8(v >> 8), Uint8(v >> 16), Uint8(v >> 24)};
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes scoreFile(Uint32 hiscore) {
    return concat({le32(hiscore), le32(hiscore % SCORE_CHECK_MODULUS), le32(0)});
}
