# SPDX-License-Identifier: MIT
# The part of a cross build that is the same for every Debian target: its cross compilers, its
# multiarch libraries (installed beside the build machine's own by the groups arm64 and armhf of
# scripts/install-deps.sh) and the user-mode emulator that runs its test executables here. The
# toolchain files set BREWQUAKE_TRIPLET, BREWQUAKE_PROCESSOR and BREWQUAKE_EMULATOR, then include
# this.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${BREWQUAKE_PROCESSOR})
set(CMAKE_C_COMPILER ${BREWQUAKE_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${BREWQUAKE_TRIPLET}-g++)
# The cross wrapper reads only the target's .pc files, so SDL2, stb and Vorbis are the target's.
set(PKG_CONFIG_EXECUTABLE ${BREWQUAKE_TRIPLET}-pkg-config CACHE FILEPATH "pkg-config of the target")
# Libraries and CMake packages (GTest) come from the multiarch folders /usr/lib/<triplet>, which
# CMake searches by itself once the compiler has told it the triplet; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# ctest and the test discovery run the target's executables through the emulator, with the
# target's dynamic loader and libraries from their multiarch paths, where the emulator finds them
# without a sysroot. It must not be given the cross compiler's sysroot (-L /usr/<triplet>, or
# QEMU_LD_PREFIX): the loader found there comes from the cross toolchain's own C library, a
# different build from the multiarch libc.so.6 the game's libraries pull in, and a loader and a C
# library of two builds break at the first thread or fork (the audio device's thread hangs the
# 64-bit emulator and crashes the 32-bit one; death tests die in their child).
find_program(BREWQUAKE_EMULATOR_PATH ${BREWQUAKE_EMULATOR} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR env -u QEMU_LD_PREFIX ${BREWQUAKE_EMULATOR_PATH})
