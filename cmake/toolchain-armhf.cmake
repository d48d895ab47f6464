# SPDX-License-Identifier: MIT
# 32-bit ARM Linux with hardware floating point (armhf, ARMv7): older boards and 32-bit systems.
# Pointers and long are 32 bits here and char is unsigned, unlike on x86-64.
# cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake (make cross-armhf)
set(BREWQUAKE_TRIPLET arm-linux-gnueabihf)
set(BREWQUAKE_PROCESSOR armv7l)
set(BREWQUAKE_EMULATOR qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
