// SPDX-License-Identifier: MIT
// The counting replacement of the global operator new behind AllocationCount.
#include "support/alloccount.h"

#include <cstdlib>
#include <new>

namespace {
// Per thread, so the audio thread of another test's mixer never shows up in a count.
thread_local std::size_t tAllocations = 0;
thread_local int tCounters = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (tCounters > 0) tAllocations++;
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return ::operator new(size);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

AllocationCount::AllocationCount() : mStart(tAllocations) {
    tCounters++;
}

AllocationCount::~AllocationCount() {
    tCounters--;
}

std::size_t AllocationCount::count() const {
    return tAllocations - mStart;
}
