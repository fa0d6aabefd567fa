/*
 * Forks a child that gives up root before it runs the body, and passes its exit status back
 * through waitpid.
 */
#include "tests/support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {
constexpr uid_t nobody = 65534;
}

int unprivileged(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    // The groups go before the user: once the user is no longer root, they can't be changed.
    if (child == 0) {
        // What setpriv --reuid=65534 --regid=65534 --clear-groups does.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
             setresuid(nobody, nobody, nobody) != 0))
            _exit(125);
        // _exit skips the exit handlers and stdio buffers inherited from the parent. Only the low
        // 8 bits of the result get through.
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void giveaway(const std::filesystem::path& dir) {
    if (geteuid() != 0) return;
    if (lchown(dir.c_str(), nobody, nobody) != 0) return;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
        if (lchown(e.path().c_str(), nobody, nobody) != 0) return;
}

}  // namespace testsupport
