# SPDX-License-Identifier: MIT
# The web (WebAssembly in a browser page), built by Debian's emscripten. SDL2 is a static library
# without threads (make sdl-web); the test executables are .js files that run here under node.
# cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-web.cmake

# The output of this emscripten loads its .wasm by fetch() wherever fetch exists, which in node 18
# and later takes no file path: the tests' node runs without fetch, so that the file is read.
# Set before Emscripten's own toolchain file, which would pick a plain node.
find_program(BREWQUAKE_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BREWQUAKE_NODE} --no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(BREWQUAKE_TARGET web)
include(${CMAKE_CURRENT_LIST_DIR}/source-cross.cmake)

# emcc's JavaScript optimizer, which runs at every optimized link, loads Debian's acorn module,
# where only Debian's own node would look for it.
set(node_modules /usr/share/nodejs)
set(ENV{NODE_PATH} ${node_modules})
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=${node_modules})
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${node_modules})
# SDL's Web Audio code calls two functions of Emscripten's JavaScript library that this emscripten
# does not link by itself; an .html output of emcc's own is minified by Debian's htmlmin, which
# fails above -O0.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall -sMINIFY_HTML=0")
# The web build has no threads, so neither has GoogleTest.
set(gtest_disable_pthreads ON CACHE BOOL "GoogleTest without pthreads")
