// The three standard descriptors of the process, made sure to be open before the run opens any
// file of its own.
#ifndef QUENDRIX_PLATFORM_STANDARD_DESCRIPTORS_H_
#define QUENDRIX_PLATFORM_STANDARD_DESCRIPTORS_H_

namespace qx {

/// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. A program started with one
/// of them closed (`2>&-`, as some schedulers start their jobs) would otherwise give that number
/// to the next file it opens, and every message meant for the console would be written into it.
void openStandardDescriptors();

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_STANDARD_DESCRIPTORS_H_
