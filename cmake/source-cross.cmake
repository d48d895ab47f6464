# SPDX-License-Identifier: MIT
# The part of a cross build that is the same for every target Debian has no libraries of (Windows,
# the web): SDL2 comes from the cache folder that scripts/build-sdl2.sh builds from Debian's own
# source package, and stb's decoders and GoogleTest are compiled by the target's compiler inside
# the build, from Debian's libstb-dev headers and googletest sources (the top-level CMakeLists.txt
# reads BREWQUAKE_STB_INCLUDE_DIR and BREWQUAKE_GTEST_SOURCE_DIR). The toolchain files set
# BREWQUAKE_TARGET and the compilers, then include this.
execute_process(
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-sdl2.sh --prefix ${BREWQUAKE_TARGET}
  OUTPUT_VARIABLE BREWQUAKE_SDL2_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# pkg-config reads the cache's .pc files only: no library of this machine is the target's.
set(ENV{PKG_CONFIG_LIBDIR} ${BREWQUAKE_SDL2_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH ${BREWQUAKE_SDL2_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(BREWQUAKE_STB_INCLUDE_DIR /usr/include/stb)
set(BREWQUAKE_GTEST_SOURCE_DIR /usr/src/googletest)
