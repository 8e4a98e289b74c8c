// The program's entry: one batch run on the console of the process.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/standard_descriptors.h"
#include "platform/stop_signal.h"
#include "run/run_sequence.h"
#include "run/usage.h"

int main(int argc, char** argv) {
  // First of all: until descriptors 0 to 2 are open, the next file opened would take one of them.
  qx::openStandardDescriptors();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Answered before the console exists: the usage and the version touch neither the terminal
  // nor any file.
  if (std::optional<std::string> text = qx::usageOrVersionFor(arguments)) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  // From here a stop signal ends the run at its next safe point, with its files closed whole.
  qx::installStopSignals();
  auto console = qx::Console::forProcess();
  return qx::runQuendrix(*console, arguments);
}
