// The code of the I/O error a step ends with, so that a test states it as one value beside the
// step's other outcomes.
#ifndef QUENDRIX_TESTS_SUPPORT_IO_ERROR_CODE_H_
#define QUENDRIX_TESTS_SUPPORT_IO_ERROR_CODE_H_

#include "platform/dos_error.h"

namespace qx::testing {

/// The code of the IoError that `step` throws; 0 where it ends without one. Any other exception
/// goes on to the test framework as a failure.
template <typename Step>
int ioErrorCode(Step step) {
  try {
    step();
  } catch (const IoError& error) {
    return error.code();
  }
  return 0;
}

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_IO_ERROR_CODE_H_
