# SPDX-License-Identifier: MIT
# 64-bit Windows (x86-64), built by Debian's mingw-w64 compilers of the POSIX thread model: the
# win32 model has no std::thread or std::mutex, which GoogleTest needs. SDL2 is a DLL beside a
# static library (make sdl-windows); the test executables run here under wine.
# cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-windows.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(BREWQUAKE_TARGET windows)
set(BREWQUAKE_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BREWQUAKE_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BREWQUAKE_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${BREWQUAKE_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${BREWQUAKE_TRIPLET})
include(${CMAKE_CURRENT_LIST_DIR}/source-cross.cmake)

# The DLLs a test executable loads, found by wine on its WINEPATH: SDL2.dll, and the compiler's
# C++, unwinder and thread runtimes (libwinpthread also holds nanosleep).
set(dll_dirs ${BREWQUAKE_SDL2_PREFIX}/bin)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  file(REAL_PATH ${dll_path} dll_path)
  get_filename_component(dll_dir ${dll_path} DIRECTORY)
  list(APPEND dll_dirs ${dll_dir})
endforeach()
list(REMOVE_DUPLICATES dll_dirs)
list(JOIN dll_dirs : dll_dirs)
# One scratch wine prefix for each build folder, made on first use.
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine ${dll_dirs})
