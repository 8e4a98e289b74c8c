// The program's entry: one batch run on the console of the process, or the check of one.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/standard_descriptors.h"
#include "platform/stop_signal.h"
#include "run/board_check.h"
#include "run/run_sequence.h"
#include "run/usage.h"

int main(int argc, char** argv) {
  // First of all: until descriptors 0 to 2 are open, the next file opened would take one of them.
  qx::openStandardDescriptors();
  const qx::CommandRequest request =
      qx::readCommandRequest(std::vector<std::string>(argv + 1, argv + argc));
  // Answered before the console exists: the usage, the version and a refused option touch
  // neither the terminal nor any file.
  switch (request.kind) {
    case qx::CommandRequest::Kind::kUsage:
    case qx::CommandRequest::Kind::kVersion:
      std::fputs(request.text.c_str(), stdout);
      return 0;
    case qx::CommandRequest::Kind::kUnknownOption:
      std::fputs(request.text.c_str(), stderr);
      return qx::kUnknownOptionExit;
    case qx::CommandRequest::Kind::kCheck:
      return qx::checkBoard(request.switches);
    case qx::CommandRequest::Kind::kRun:
      break;
  }
  // From here a stop signal ends the run at its next safe point, with its files closed whole.
  qx::installStopSignals();
  auto console = qx::Console::forProcess();
  return qx::runQuendrix(*console, request.switches);
}
