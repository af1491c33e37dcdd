// Small helpers shared by the test programs.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace koravel_test {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string path_;
};

void WriteBytes(const std::string& path, const std::string& bytes);
// The file's bytes; an empty string when it cannot be read.
std::string ReadBytes(const std::string& path);
bool FileExists(const std::string& path);

// Sets (or, with a null value, removes) an environment variable for the
// object's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();

private:
    std::string name_;
    std::string old_;
    bool hadOld_;
};

// A folder of the source tree's test data.
std::string TestDataPath(const std::string& name);

// Succeeds when `stderrText` is exactly one refusal line for `path`, as
// ZAV_ReportLoadFailure writes it, with a reason.
testing::AssertionResult IsOneLoadFailureLine(const std::string& stderrText, const std::string& path);

}  // namespace koravel_test
