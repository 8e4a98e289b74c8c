// The program's entry: one batch run on the console of the process.
#include <string>
#include <vector>

#include "platform/console.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  auto console = qx::Console::forProcess();
  return qx::runQuendrix(*console, arguments);
}
