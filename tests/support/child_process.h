// Runs a piece of a test in a child process, for code that changes what the
// whole process shares (the standard streams, the environment) or ends it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace koravel_test {

// Forks, runs `body` in the child and returns the child's exit status: what
// `body` returned, or what the code under test passed to exit(); -1 when the
// child did not end by exiting (a crash). The child's standard error goes to
// `stderrPath` when one is given. The parent checks the outcome afterwards.
inline int RunInChild(const std::function<int()>& body, const char* stderrPath = nullptr) {
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (stderrPath && !freopen(stderrPath, "w", stderr))
            _exit(125);
        const int status = body();
        fflush(nullptr);
        _exit(status);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace koravel_test
