// SPDX-License-Identifier: MIT
// BREWQUAKE_ADDRESS_SANITIZER is defined in a build under AddressSanitizer (gcc's and clang's ways
// of saying so), for the tests of OpenGL that cannot run there: llvmpipe deadlocks under the
// sanitizer's slow unwinding.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define BREWQUAKE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BREWQUAKE_ADDRESS_SANITIZER 1
#endif
#endif
