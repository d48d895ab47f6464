// SPDX-License-Identifier: MIT
// Counts the heap allocations of the calling thread: every malloc, calloc, realloc, aligned
// allocation and operator new of the benchmark binary and of the libraries it loads (SDL, the C++
// library) goes through the counting replacements in alloc_hook.cpp.
#pragma once

#include <cstddef>

namespace allochook {

struct Counts {
    std::size_t allocations;  // every call that may take memory from the heap
    std::size_t operatorNew;  // of those, the ones made through operator new
};

// Allocations on this thread since the thread started.
Counts current();

}  // namespace allochook

// Allocations made on this thread between construction and count().
class AllocationScope {
public:
    AllocationScope() : mStart(allochook::current()) {}
    std::size_t count() const { return allochook::current().allocations - mStart.allocations; }
    std::size_t newCount() const { return allochook::current().operatorNew - mStart.operatorNew; }

private:
    allochook::Counts mStart;
};
