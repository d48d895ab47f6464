// SPDX-License-Identifier: MIT
// Counts the C++ heap allocations made on the calling thread while an AllocationCount is alive, so a
// test can show that a per-frame drawing path allocates nothing. The test executable replaces the
// global operator new for this (alloccount.cpp); define no other replacement.
#pragma once

#include <cstddef>

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    // Allocations on this thread since construction.
    std::size_t count() const;

private:
    std::size_t mStart;
};
