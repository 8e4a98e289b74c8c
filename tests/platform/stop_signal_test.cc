// The stop signals, each case in a process of its own (a death test), since the handlers and a
// noted signal stay with the process.
#include "platform/stop_signal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include "platform/dos_error.h"

namespace qx {
namespace {

/// Ends the process with the status a stopped run ends with, or 0 when nothing stopped it.
[[noreturn]] void endAsTheRunWould(void (*body)()) {
  // The body runs in the death test's child process. Leaving by _Exit skips exit handlers and
  // static destructors, so the status the parent sees comes from the path taken here and nothing
  // else.
  try {
    body();
  } catch (const StopSignalled& stopped) {
    std::_Exit(stopped.exitCode);
  }
  std::_Exit(0);
}

TEST(StopSignalDeathTest, AStopSignalEndsALongPauseAtOnceWith128PlusTheSignal) {
  for (int number : {SIGTERM, SIGHUP, SIGINT}) {
    // Static, because the statement is passed as a plain function pointer: a lambda can only
    // become one when it captures nothing, and a static needs no capture.
    static int sent;
    sent = number;
    EXPECT_EXIT(endAsTheRunWould([] {
                  installStopSignals();
                  std::raise(sent);
                  if (stopSignal() != sent) std::_Exit(1);
                  auto start = std::chrono::steady_clock::now();
                  try {
                    sleepUnlessStopped(60000);
                  } catch (const StopSignalled&) {
                    // Gives a late stop its own status, 2, apart from the 1 of a signal that was
                    // not noted. Rethrowing lets the outer catch turn a prompt stop into 128 plus
                    // the signal.
                    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5))
                      std::_Exit(2);
                    throw;
                  }
                }),
                ::testing::ExitedWithCode(128 + number), "");
  }
}

TEST(StopSignalDeathTest, AStopWaitsWhileADeferralLives) {
  EXPECT_EXIT(endAsTheRunWould([] {
                installStopSignals();
                {
                  StopDeferral wholeCopy;
                  std::raise(SIGTERM);
                  stopIfSignalled();
                  sleepUnlessStopped(10);
                }
                // Reached only if neither call above threw. Status 3 then shows the signal is
                // still noted after the deferral has gone; a stop thrown earlier would give 143
                // (128 + 15) instead.
                std::_Exit(stopSignal() == SIGTERM ? 3 : 4);
              }),
              ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(endAsTheRunWould([] {
                installStopSignals();
                { StopDeferral wholeCopy; }
                std::raise(SIGTERM);
                stopIfSignalled();
              }),
              ::testing::ExitedWithCode(128 + SIGTERM), "");
}

TEST(StopSignalDeathTest, ASignalTheCallerIgnoredStaysIgnoredAndSigpipeIsIgnored) {
  EXPECT_EXIT(endAsTheRunWould([] {
                // Must come before the installation, which looks at how the caller left the
                // signal. Status 0 means that both raises were survived and no stop was thrown.
                std::signal(SIGHUP, SIG_IGN);
                installStopSignals();
                std::raise(SIGHUP);
                std::raise(SIGPIPE);
                stopIfSignalled();
              }),
              ::testing::ExitedWithCode(0), "");
}

TEST(StopSignalDeathTest, ASecondSignalEndsTheProcessAtOnceAfterTheEmergencyRestore) {
  EXPECT_EXIT(endAsTheRunWould([] {
                installStopSignals();
                // No other path here yields 99, so that status proves the hook ran. Without a
                // hook, below, the second signal sets the status: SIGTERM's 143, not SIGINT's 130.
                setEmergencyRestore([] { std::_Exit(99); });
                std::raise(SIGTERM);
                std::raise(SIGINT);
              }),
              ::testing::ExitedWithCode(99), "");
  EXPECT_EXIT(endAsTheRunWould([] {
                installStopSignals();
                std::raise(SIGINT);
                std::raise(SIGTERM);
              }),
              ::testing::ExitedWithCode(128 + SIGTERM), "");
}

}  // namespace
}  // namespace qx
