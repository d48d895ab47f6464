# SPDX-License-Identifier: MIT
# stb and GoogleTest for a target Debian has no libraries of (cmake/source-cross.cmake names their
# sources), compiled by the target's compiler inside the build. Included by the top-level
# CMakeLists.txt and by the toolchain check (cmake/crosscheck).

# The decoders the game and its tests use, as Debian's libstb would link them. The headers are
# included both as <stb/stb_image.h> and as <stb_vorbis.h>; the whole of /usr/include is never a
# target's include folder.
set(stb_parent ${CMAKE_BINARY_DIR}/stb-include)
if(NOT EXISTS ${stb_parent}/stb)
  file(MAKE_DIRECTORY ${stb_parent})
  file(CREATE_LINK ${BREWQUAKE_STB_INCLUDE_DIR} ${stb_parent}/stb SYMBOLIC)
endif()
add_library(brewquake_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/stb_impl.c)
target_include_directories(brewquake_stb SYSTEM PUBLIC ${stb_parent} ${BREWQUAKE_STB_INCLUDE_DIR})
target_compile_options(brewquake_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS brewquake_stb)

# GoogleTest from Debian's sources, which find_package(GTest) then takes without searching.
if(BREWQUAKE_TESTS)
  set(BUILD_GMOCK OFF CACHE BOOL "GoogleMock is not used")
  set(INSTALL_GTEST OFF CACHE BOOL "GoogleTest is built for the tests only")
  include(FetchContent)
  FetchContent_Declare(GTest SOURCE_DIR ${BREWQUAKE_GTEST_SOURCE_DIR} OVERRIDE_FIND_PACKAGE)
  FetchContent_MakeAvailable(GTest)
endif()
