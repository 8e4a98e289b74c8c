// What a test does when a tool it needs (tmux, prlimit, zip, arj, a tmpfs) is not on this machine:
// a developer's machine skips the test, continuous integration fails it, naming the tool, so that
// a missing tool can never pass there for a green run.
#ifndef QUENDRIX_TESTS_SUPPORT_NEEDED_TOOL_H_
#define QUENDRIX_TESTS_SUPPORT_NEEDED_TOOL_H_

#include <gtest/gtest.h>

#include <string>

namespace qx::testing {

/// Whether an executable file named `program` stands in a directory of PATH, as the shell
/// would find it.
bool onPath(const std::string& program);

/// Whether the tests run under continuous integration: CI is set, and neither empty, "0" nor
/// "false".
bool underContinuousIntegration();

}  // namespace qx::testing

/// Ends the test (or its SetUp) at once when `available` is false: a failure naming `tool` under
/// continuous integration, a skip elsewhere.
#define QX_NEEDS_TOOL(available, tool)                                                   \
  do {                                                                                   \
    if (!(available)) {                                                                  \
      if (::qx::testing::underContinuousIntegration())                                   \
        GTEST_FAIL() << (tool) << " is missing, and under CI every tool a test needs "   \
                        "must be installed (tools/install-deps.sh)";                     \
      else                                                                               \
        GTEST_SKIP() << (tool) << " is missing";                                         \
    }                                                                                    \
  } while (false)

/// QX_NEEDS_TOOL for a program found along PATH.
#define QX_NEEDS_PROGRAM(program) QX_NEEDS_TOOL(::qx::testing::onPath(program), program)

#endif  // QUENDRIX_TESTS_SUPPORT_NEEDED_TOOL_H_
