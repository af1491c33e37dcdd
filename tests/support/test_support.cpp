/*
 * Gives tests a private folder, whole-file reading and writing, temporary environment values and a
 * check of load errors. The folder and the environment value are tied to an object's lifetime, so
 * they are undone even when a test returns early.
 */
#include "test_support.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace koravel_test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "koravel-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so the pattern is the path only after
    // the call.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv can invalidate the pointer; hadOld_ tells an empty
    // value from an unset one.
    const char* old = getenv(name);
    hadOld_ = old != nullptr;
    if (old)
        old_ = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (hadOld_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

std::string TestDataPath(const std::string& name) { return std::string(KORAVEL_TEST_DATA) + "/" + name; }

testing::AssertionResult IsOneLoadFailureLine(const std::string& stderrText, const std::string& path) {
    const std::string start = "Error: Unable to load " + path + ": ";
    // The first newline must also be the last character.
    const bool oneLine = !stderrText.empty() && stderrText.find('\n') == stderrText.size() - 1;
    // The extra 1 is the newline, so at least one character of reason must follow the start.
    if (oneLine && stderrText.size() > start.size() + 1 && stderrText.compare(0, start.size(), start) == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "standard error was \"" << stderrText << "\"";
}

}  // namespace koravel_test
