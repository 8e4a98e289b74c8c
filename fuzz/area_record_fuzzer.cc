// One record of the area table on any bytes, with the options that select areas: the record
// decoded and written back unchanged, the selection rules, the path of its .DIR file, the plain
// title and the heading block written into a list.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "board/record_encoders.h"
#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "host/area_record.h"
#include "host/system_record.h"
#include "list/area_heading.h"
#include "platform/text_writer.h"

namespace qx::fuzz {
namespace {

// Cuts a fuzz input into one raw area record, the operator's selection options and an underline
// pattern, then compares the library's answers with answers worked out here from the same values.
// The record is decoded once, and that decoded area feeds the selection, path and title checks in
// turn. The plain title and the pattern then go through a list file, which is closed and read back
// before its lines are checked.
struct AreaInput {
  char listPassworded = 'N';
  uint8_t maxDsl = 0;
  std::string arFlags;
  std::unique_ptr<uint8_t[]> record;
  std::string underline;
};

// Layout: three option bytes, the flag letters, the record, then the pattern. Any input is
// accepted, since a part the bytes don't reach keeps its default or comes out empty.
AreaInput splitInput(std::string_view input) {
  AreaInput parts;
  auto take = [&input](size_t n) {
    std::string_view taken = input.substr(0, std::min(n, input.size()));
    input.remove_prefix(taken.size());
    return taken;
  };
  std::string_view head = take(3);
  if (head.size() > 0) parts.listPassworded = (head[0] & 1) ? 'Y' : 'N';
  if (head.size() > 1) parts.maxDsl = static_cast<uint8_t>(head[1]);
  // The remainder is taken by kMaxArFlags + 1, so both no letters and the full kMaxArFlags occur.
  size_t flagCount = head.size() > 2 ? static_cast<uint8_t>(head[2]) % (kMaxArFlags + 1) : 0;
  parts.arFlags = std::string(take(flagCount));
  parts.record = std::make_unique<uint8_t[]>(kAreaRecordSize);
  // A record cut short by the end of the input reads as zeros from there on.
  std::memset(parts.record.get(), 0, kAreaRecordSize);
  std::string_view bytes = take(kAreaRecordSize);
  std::memcpy(parts.record.get(), bytes.data(), bytes.size());
  // The option reader gives a word of at most 255 characters, never empty.
  parts.underline = std::string(input.substr(0, std::min<size_t>(input.size(), 255)));
  // Without a blank, find gives npos and the whole text stays; "=- x" becomes "=-", and " x"
  // becomes empty.
  parts.underline = parts.underline.substr(0, parts.underline.find(' '));
  // checkHeading takes remainders by the pattern's length, so it must not be 0.
  if (parts.underline.empty()) parts.underline = "-";
  return parts;
}

// A lone CR in the pattern is enough to skip the shape checks: "\nx\r" holds no CR LF, but
// repeating it makes one.
void checkHeading(std::string_view list, std::string_view title, std::string_view underline) {
  bool closed = false;
  std::vector<std::string_view> lines = crlfPieces(list, closed);
  require(closed, "the heading's last line is ended");
  // A title or pattern holding CR LF itself would split further; the board's data may hold any
  // byte, so only the shape of clean texts is checked.
  if (title.find("\r\n") != std::string_view::npos ||
      underline.find('\r') != std::string_view::npos)
    return;
  require(lines.size() == 3, "an empty line, the title and the underline");
  require(lines[0].empty(), "the heading starts with an empty line");
  std::string_view titleLine = lines[1];
  // Wraps round if the line is shorter than the title; the size comparison comes first in the next
  // check, so substr never sees the wrapped value.
  size_t blanks = titleLine.size() - title.size();
  require(titleLine.size() >= title.size() && titleLine.substr(blanks) == title,
          "the title line ends with the title");
  require(titleLine.substr(0, blanks).find_first_not_of(' ') == std::string_view::npos,
          "only blanks before the title");
  // A 10-character title needs 34 blanks (34 + 5 = 39), a 76-character one a single blank. Longer
  // titles are held only to the checks above.
  if (title.size() <= 76)
    require(blanks + title.size() / 2 == 39, "the title centred on column 40");
  require(lines[2].size() == 79, "the underline fills 79 columns");
  for (size_t i = 0; i < lines[2].size(); ++i)
    require(lines[2][i] == underline[i % underline.size()], "the underline repeats its pattern");
}

}  // namespace
}  // namespace qx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx::fuzz;
  AreaInput input = splitInput(asText(data, size));

  qx::AreaRecord area;
  qx::decodeAreaRecord(input.record.get(), area);
  auto encoded = std::make_unique<uint8_t[]>(qx::kAreaRecordSize);
  qx::board::encodeAreaRecord(area, encoded.get());
  // The bytes are arbitrary, so decoding must keep even those that have no meaning to the
  // selection rules.
  require(std::memcmp(encoded.get(), input.record.get(), qx::kAreaRecordSize) == 0,
          "an area record is written back byte for byte");

  qx::AreaCheck check = qx::checkArea(area, input.arFlags, input.listPassworded);
  bool flagNamed = input.arFlags.find(static_cast<char>(area.arFlag)) != std::string::npos;
  require(check.arMatch == flagNamed, "arMatch is the flag letter among the operator's letters");
  require(check.passwordExcluded == (input.listPassworded != 'Y' && area.password.length > 0),
          "passwordExcluded");
  bool listed = qx::areaListed(area, check, input.maxDsl);
  require(listed == (flagNamed && area.dsl <= input.maxDsl && !check.passwordExcluded),
          "areaListed");

  qx::SystemRecord system;
  system.dataPath = std::string(kFuzzDataPath);
  system.sharedDataPath = std::string(kFuzzSharedDataPath);
  std::string dirPath = qx::resolveDirPath(area, system);
  require(dirPath.size() >= 4 && dirPath.substr(dirPath.size() - 4) == ".DIR", "ends in .DIR");
  std::string_view dirName = area.dirName.text();
  std::string_view directory = area.filePath.text();
  // The order of the two prefix tests matters: "@`X" loses both marks and ends in the shared
  // directory, while "`@X" loses only the backtick and keeps its '@'.
  if (!dirName.empty() && dirName[0] == '@') {
    directory = kFuzzDataPath;
    dirName.remove_prefix(1);
  }
  if (!dirName.empty() && dirName[0] == '`') {
    directory = kFuzzSharedDataPath;
    dirName.remove_prefix(1);
  }
  require(dirPath == std::string(directory) + std::string(dirName) + ".DIR",
          "the .DIR file's directory follows the prefix of its name");

  std::string title = qx::plainTitle(area.title.text());
  require(title.size() <= area.title.text().size(), "a plain title is never longer");
  require(title.find('\x03') == std::string::npos, "no colour code is left in a plain title");

  // Must stand before the list is created: the bare name FILES.lst is looked for in this directory
  // afterwards.
  InputDir dir;
  qx::TextWriter list;
  bool written = runToProperEnd([&] {
    list.create("FILES.lst");
    qx::writeAreaHeading(list, title, input.underline);
    list.close();
  });
  require(written, "a heading is written into a list in a writable directory");
  checkHeading(readBytes(dir.path() / "FILES.lst"), title, input.underline);
  return 0;
}
