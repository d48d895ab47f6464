# SPDX-License-Identifier: MIT
# The part of a cross build that is the same for every target Debian has no libraries of (Windows,
# the web). The toolchain files set BREWQUAKE_TARGET and the compilers, then include this.
# SDL2, and Ogg Vorbis for the tests' audio fixtures, come from the cache folders that
# scripts/build-sdl2.sh builds from Debian's own source packages (make sdl-<target>); pkg-config
# reads their .pc files only, as no library of this machine is the target's. stb's decoders and
# GoogleTest are compiled by the target's compiler inside the build, from Debian's libstb-dev
# headers and googletest sources (the top-level CMakeLists.txt reads BREWQUAKE_STB_INCLUDE_DIR and
# BREWQUAKE_GTEST_SOURCE_DIR).
set(pkg_config_dirs "")
foreach(library sdl2 ogg vorbis)
  execute_process(
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-sdl2.sh --prefix ${BREWQUAKE_TARGET} ${library}
    OUTPUT_VARIABLE library_prefix OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(TOUPPER ${library} LIBRARY)
  set(BREWQUAKE_${LIBRARY}_PREFIX ${library_prefix})
  list(APPEND pkg_config_dirs ${library_prefix}/lib/pkgconfig)
  list(APPEND CMAKE_FIND_ROOT_PATH ${library_prefix})
endforeach()
list(JOIN pkg_config_dirs : pkg_config_dirs)
set(ENV{PKG_CONFIG_LIBDIR} ${pkg_config_dirs})
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(BREWQUAKE_STB_INCLUDE_DIR /usr/include/stb)
set(BREWQUAKE_GTEST_SOURCE_DIR /usr/src/googletest)
