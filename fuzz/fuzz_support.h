// What every fuzz target shares: a fresh working directory for each input, a console that draws
// nothing and waits for nothing, a clock that stands at a fixed moment, and the line between the
// proper ends of a run (an error the reader returns, IoError with a report) and a finding.
#ifndef QUENDRIX_FUZZ_FUZZ_SUPPORT_H_
#define QUENDRIX_FUZZ_FUZZ_SUPPORT_H_

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "run/status_panel.h"

namespace qx::fuzz {

namespace fs = std::filesystem;

/// A property the code under test must keep, checked in every build type: a broken one aborts,
/// and libFuzzer keeps the input that did it. The note goes to standard output, since run.sh
/// closes the standard error of the code under test (its messages to the operator would flood
/// the log) and the program itself writes nothing to standard output.
inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stdout, "property broken: %s\n", what);
  std::fflush(stdout);
  std::abort();
}

/// The input's bytes as text (they may hold any byte, NUL included).
inline std::string_view asText(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

/// Every input runs in a directory of its own, made fresh under one directory of the process and
/// removed afterwards, with the working directory moved into it meanwhile. A new name each time:
/// the platform remembers directory listings by path, and a reused path could carry one input's
/// files into the next input's lookups.
class InputDir {
 public:
  InputDir() : saved_(fs::current_path()) {
    path_ = processRoot() / ("input-" + std::to_string(++counter()));
    fs::create_directories(path_);
    fs::current_path(path_);
  }
  ~InputDir() {
    std::error_code ignored;
    // libFuzzer reads the corpus by the paths it was given, relative ones included.
    fs::current_path(saved_, ignored);
    // Files the input made read-only must not stop the clean-up.
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  InputDir(const InputDir&) = delete;
  InputDir& operator=(const InputDir&) = delete;

  const fs::path& path() const { return path_; }

 private:
  static fs::path& processRoot() {
    static fs::path root = [] {
      fs::path made =
          fs::temp_directory_path() / ("quendrix-fuzz-" + std::to_string(std::random_device{}()));
      fs::create_directories(made);
      return made;
    }();
    // libFuzzer ends a timed run with exit(); after a crash the directory stays with the input.
    // Registered after `root` is made, the clean-up runs before `root` is destroyed.
    static const bool removedAtExit = [] {
      return std::atexit([] {
        std::error_code ignored;
        fs::remove_all(root, ignored);
      }) == 0;
    }();
    (void)removedAtExit;
    return root;
  }
  static uint64_t& counter() {
    static uint64_t count = 0;
    return count;
  }
  fs::path saved_;
  fs::path path_;
};

/// A console with no terminal: nothing is drawn, pauses are skipped, and the messages an operator
/// would read go to standard error (which run.sh closes).
inline Console& quietConsole() {
  static Console* console = new Console(nullptr);
  return *console;
}

/// A clock at Monday 15 March 1993, 10:30: dates in the seeds are near it, so new and old entries
/// both occur.
inline Clock& fixedClock() {
  class FixedMoment : public Clock {
   public:
    DateTime now() override { return DateTime{1993, 3, 15, 1, 10, 30, 0}; }
  };
  static FixedMoment clock;
  return clock;
}

/// Runs `body`; the product's own ends of a run are proper outcomes, anything else escapes and is
/// a finding. Returns false when the run ended early that way.
template <typename Body>
bool runToProperEnd(Body body) {
  try {
    body();
    return true;
  } catch (const IoError&) {
  }
  return false;
}

inline void writeBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The pieces of a list file between its CR LF line ends; `endsWithLineEnd` tells whether the
/// last piece was closed by one.
inline std::vector<std::string_view> crlfPieces(std::string_view text, bool& endsWithLineEnd) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      endsWithLineEnd = false;
      return pieces;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  endsWithLineEnd = true;
  return pieces;
}

}  // namespace qx::fuzz

#endif  // QUENDRIX_FUZZ_FUZZ_SUPPORT_H_
