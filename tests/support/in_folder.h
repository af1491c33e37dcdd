// Runs a piece of a test with the working folder somewhere else: the game
// reads its data by paths relative to where it runs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace koravel_test {

inline void InFolder(const std::string& folder, const std::function<void()>& body) {
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    body();
    ASSERT_EQ(chdir(old), 0);
}

}  // namespace koravel_test
