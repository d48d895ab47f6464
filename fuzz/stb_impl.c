// SPDX-License-Identifier: MIT
/* The stb decoders the game uses, compiled into each fuzz harness with its instrumentation. The
   game itself links the same code from the system's libstb. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <stb/stb_vorbis.h>
