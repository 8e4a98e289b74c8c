// The write-fault shim (write_fault_shim.c) preloaded into a whole run, for the tests whose
// executables are built with its path (QUENDRIX_WRITE_FAULT_SHIM).
#ifndef QUENDRIX_TESTS_SUPPORT_WRITE_FAULT_SHIM_H_
#define QUENDRIX_TESTS_SUPPORT_WRITE_FAULT_SHIM_H_

#include <string>
#include <vector>

#include "support/whole_run.h"

namespace qx::testing {

/// What stands before the program in its command so that the write-fault shim is preloaded
/// beside the fake clock, with the shim's settings ("QX_FAIL_CLOSE=*/x.zip").
inline std::string withShim(const std::vector<std::string>& settings) {
  std::string wrapper;
  for (const std::string& setting : settings) wrapper += shellQuote(setting) + " ";
  return wrapper + "sh -c " +
         shellQuote("LD_PRELOAD=\"$LD_PRELOAD:" + std::string(QUENDRIX_WRITE_FAULT_SHIM) +
                    "\" exec \"$@\"") +
         " shim";
}

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_WRITE_FAULT_SHIM_H_
