// SPDX-License-Identifier: MIT
/* The stb code that Debian's libstb holds for the build machine, compiled for a target that has
   no libstb: the image decoder, the image writer the tests use and the Vorbis decoder. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <stb/stb_vorbis.h>
