// The command line and the configuration file: the three switches that name the configuration,
// header and footer files, and the 22 positional lines read into RunOptions. A run's output files
// are created while the lines are read, so files made before an error stay behind, empty.
#ifndef QUENDRIX_RUN_OPTION_READER_H_
#define QUENDRIX_RUN_OPTION_READER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run_lock.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"
#include "run/run_options.h"

namespace qx {

class RunLock;

/// A line of the configuration, or its absence, that the run cannot go on with: the message the
/// operator knows, and the line for standard error that names the file and the line.
struct OptionError {
  std::string_view message;
  std::string naming;
};

/// The exit status of a run stopped on its configuration or the system record: a scheduler must
/// see the night fail, though the message is the one the operator knows (sysexits' EX_CONFIG).
constexpr int kConfigurationErrorExit = 78;

/// The files the command line names: read for the options, and copied into the lists.
struct OptionFiles {
  TextReader config;
  TextReader header;
  TextReader footer;
};

/// The files a run writes its lists into.
struct ListOutputs {
  TextWriter completeList;
  TextWriter newList;      ///< open only when a new-files list is made
  TextWriter requestList;  ///< okfile.lst; open only for request formats 'C', 'F', 'B'

  /// The new-files list when one is made.
  TextWriter* madeNewList() { return newList.isOpen() ? &newList : nullptr; }
};

/// What reading the options makes for a run: the board's lock, once line 1 names the board, and
/// the output files at the lines that name them. The check of a board makes none of it: it
/// writes nothing, and may look while a run works.
struct OptionOutputs {
  RunLock& locks;
  ListOutputs& files;
};

/// Applies switches 1 to 3 of the command line (further ones are ignored) to the three file names.
void applySwitches(const std::vector<std::string>& arguments, RunOptions& options);

/// applySwitches on the command line, then opens the configuration file (or returns "QUENDRIX.CFG
/// Not Found. Please Correct") and the header and footer when present.
std::optional<OptionError> openOptionFiles(const std::vector<std::string>& arguments,
                                           RunOptions& options, OptionFiles& files);

/// Reads the 22 lines of `config` into `options`. With `outputs` it takes the lock after line 1
/// and creates okfile.lst after line 10 (with the alias file for the Binkley form), the complete
/// list after line 13 and the new-files list after line 14. A bad value of lines 2, 12, 13 or 14
/// ends the reading with its error; the files made before it stay behind, empty.
std::optional<OptionError> readOptions(TextReader& config, RunOptions& options,
                                       const OptionOutputs* outputs = nullptr);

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
