// SPDX-License-Identifier: MIT
// The counting allocator of the benchmark binary. The replacements forward to glibc's own
// allocator, so memory from either side may be freed by the other; only the count is added.
// Replacing malloc in the executable also catches SDL's SDL_malloc and the C++ library, whose
// references to malloc the dynamic linker binds to these definitions.
#include "alloc_hook.h"

#include <cerrno>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {
// Initial-exec thread locals of the executable: reading them never allocates.
thread_local std::size_t tAllocations = 0;
thread_local std::size_t tOperatorNew = 0;

void* countedNew(std::size_t size) {
    tOperatorNew++;
    void* p = std::malloc(size != 0 ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void* countedAlignedNew(std::size_t size, std::align_val_t alignment) {
    tOperatorNew++;
    tAllocations++;
    void* p = __libc_memalign(static_cast<std::size_t>(alignment), size != 0 ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

allochook::Counts allochook::current() {
    return Counts{tAllocations, tOperatorNew};
}

extern "C" {

void* malloc(std::size_t size) {
    tAllocations++;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    tAllocations++;
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) {
    if (size != 0) tAllocations++;
    return __libc_realloc(p, size);
}

void free(void* p) {
    __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) {
    tAllocations++;
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    tAllocations++;
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    tAllocations++;
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"

void* operator new(std::size_t size) { return countedNew(size); }
void* operator new[](std::size_t size) { return countedNew(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    tOperatorNew++;
    return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    tOperatorNew++;
    return std::malloc(size != 0 ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) { return countedAlignedNew(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return countedAlignedNew(size, a); }

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
