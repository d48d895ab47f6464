// SPDX-License-Identifier: MIT
// The unit suite's main() in the web build. GoogleTest's own returns the run's status from main(),
// which under ASYNCIFY, once a test has waited and main() was rewound, returns to no one: node
// would end with 0 whatever failed. exit() hands the status to node from wherever main() is.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::exit(RUN_ALL_TESTS());
}
