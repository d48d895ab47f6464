// SPDX-License-Identifier: MIT
// An environment variable a test changes for its own run: whatever the test sets, the variable is
// put back as it was (its old value, or unset) when the ScopedEnv goes, so no later test sees it.
#pragma once

#include <cstdlib>
#include <string>

class ScopedEnv {
public:
    // Keeps the variable's value as it is now.
    explicit ScopedEnv(const char* name) : mName(name) {
        const char* old = getenv(name);
        mHadOld = old != nullptr;
        if (mHadOld) mOld = old;
    }
    // Keeps the variable's value, then sets it to `value`.
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name) {
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (mHadOld)
            setenv(mName.c_str(), mOld.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    bool mHadOld = false;
    std::string mOld;
};
