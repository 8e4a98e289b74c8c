// The command line and the configuration file: the three switches that name the configuration,
// header and footer files, and the 22 positional lines read into RunOptions. The output files are
// created while the lines are read, so files made before an error stay behind, empty.
#ifndef QUENDRIX_RUN_OPTION_READER_H_
#define QUENDRIX_RUN_OPTION_READER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

struct RunOptions;
struct RunState;

/// Applies switches 1 to 3 of the command line (further ones are ignored) to the three file names.
void applySwitches(const std::vector<std::string>& arguments, RunOptions& options);

/// applySwitches on the command line, then opens the configuration file (or shows "QUENDRIX.CFG
/// Not Found. Please Correct" and stops the run) and the header and footer when present.
void openOptionFiles(RunState& run, const std::vector<std::string>& arguments);

/// Whether reading the options creates the output files, as a run does, or leaves every file as
/// it is, as the check of a board does.
enum class OptionOutputs { kCreate, kLeave };

/// Reads the 22 lines into run.options, creating okfile.lst after line 10 (with the alias file for
/// the Binkley form), the complete list after line 13 and the new-files list after line 14 (with
/// kCreate). A bad value of lines 2, 12, 13 or 14 shows its message and stops the run (RunStopped).
void readOptions(RunState& run, OptionOutputs outputs = OptionOutputs::kCreate);

// The six ways a line gives its value.
char letterValue(std::string_view line);
/// A whole number 0-255 (decimal with a sign, or '$' hexadecimal) after leading blanks.
std::optional<uint8_t> numberValue(std::string_view line);
std::string wordValue(std::string_view line);
/// Up to and including the first blank.
std::string flagSetValue(std::string_view line);
/// The first `width` characters.
std::string fixedWidthValue(std::string_view line, size_t width);
/// Up to the first blank whose next-but-one character is also a blank.
std::string switchTextValue(std::string_view line);

}  // namespace qx

#endif  // QUENDRIX_RUN_OPTION_READER_H_
