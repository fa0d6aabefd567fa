// Permissions as an ordinary user meets them. Root passes every permission check, so a test
// running as root runs the part that needs them in a child that has given root up.
#pragma once

#include <filesystem>
#include <functional>

namespace testsupport {

// Runs body in a child process, as the user nobody when this process is root, and returns the
// child's exit status: body's result, or -1 when the child did not end by itself.
int unprivileged(const std::function<int()>& body);

// Hands a directory (and what it holds) to the user that unprivileged() runs as.
void giveaway(const std::filesystem::path& dir);

}  // namespace testsupport
