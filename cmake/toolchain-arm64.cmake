# SPDX-License-Identifier: MIT
# 64-bit ARM Linux (arm64, aarch64): boards such as the Raspberry Pi 3, 4 and 5 on a 64-bit system.
# cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-arm64.cmake (make cross-arm64)
set(BREWQUAKE_TRIPLET aarch64-linux-gnu)
set(BREWQUAKE_PROCESSOR aarch64)
set(BREWQUAKE_EMULATOR qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
