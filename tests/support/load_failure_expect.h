// What a loader that refuses a file must have written: one line on standard
// error, naming the file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace koravel_test {

inline void ExpectOneLineNaming(const std::string& err, const std::string& path) {
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace koravel_test
