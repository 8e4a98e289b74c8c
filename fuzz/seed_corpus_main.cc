// Writes the seed corpus of every fuzz target: valid files of each kind as the board and the
// operator make them, and a few damaged ones. Run it after a change of a record layout or of an
// input layout in fuzz_inputs.h:  build-fuzz/fuzz-seed-corpus fuzz/corpus
// Files that fuzzing found are kept beside these seeds under names of their own; this program
// writes only its own names.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "board/record_encoders.h"
#include "fuzz_inputs.h"
#include "host/area_record.h"
#include "host/dir_entry.h"
#include "host/system_record.h"

namespace qx::fuzz {
namespace {

// Each seed function below builds its inputs in memory, mostly by making one valid sample and then
// copying, cutting or overwriting it, and hands every result to seed(), which writes it as a file
// in a subdirectory named after the target. The only state they share is corpusRoot, which main
// sets from its argument before the first of them runs. They can run in any order, since each
// writes to a subdirectory of its own. Nothing depends on time or chance, so a second run writes
// the same files again.
fs::path corpusRoot;

// An existing file of the same name is replaced, so two seeds of one target need different names
// or the later one wins. The length comes from the view, so NUL bytes inside the input are written
// too.
void seed(const std::string& target, const std::string& name, std::string_view bytes) {
  fs::path dir = corpusRoot / target;
  fs::create_directories(dir);
  // Binary mode keeps CR LF, lone LF and 0x1A bytes exactly as built; a text stream may translate
  // line ends on some platforms.
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string asString(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

/// The same bytes on every run, so the corpus only changes when this program does.
std::string noise(size_t length, uint32_t state) {
  std::string bytes(length, '\0');
  for (char& c : bytes) {
    // Unsigned arithmetic wraps at 32 bits, which is well defined, so a given start value gives
    // the same bytes on every platform. Starting from 7, the state becomes 3429651764; shifted
    // right by 16 that is 0xCC6C, and the first byte is 0x6C.
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 16);
  }
  return bytes;
}

// Every line gets the end, the last one included, and an empty string becomes a bare line end.
std::string lines(const std::vector<std::string>& text, const std::string& end = "\r\n") {
  std::string joined;
  for (const std::string& line : text) joined += line + end;
  return joined;
}

// --- the configuration file -------------------------------------------------------------------

std::vector<std::string> configLines() {
  return {
      "C:\\BBS\\          where status.dat lives",
      "100              highest download level listed",
      "AB   flags",
      "N                passworded areas",
      "N                entries not validated",
      "N                offline entries",
      "N                confirm sizes",
      "N                update .DIR files",
      "B                detail columns",
      "C                request list",
      "Y                new-files list",
      "7                days a file counts as new",
      "FILES    complete list",
      "NEWFILES new-files list",
      "ZIP              archiver",
      "-ex   switches",
      "Y                refresh the list entry",
      "LISTS            list area",
      "Y                archive comment",
      "COMMENT.TXT      comment file",
      "=-               underline",
      "Y                import Files.BBS",
  };
}

void seedOptions() {
  const std::string target = "options";
  seed(target, "valid", lines(configLines()));
  seed(target, "valid-lf-only", lines(configLines(), "\n"));

  // Lower-case letters, an empty switches line and an empty underline line go in together here.
  // The options target requires upper-case letters, a switch for ARJ and a non-empty underline
  // once the file is accepted, so this seed exercises the reader's conversions and defaults.
  std::vector<std::string> arj = configLines();
  arj[1] = "$FF";
  arj[8] = "s";
  arj[9] = "b";
  arj[10] = "n";
  arj[11] = "+0";
  arj[12] = "MY LIST  name with a blank";
  arj[14] = "arj";
  arj[15] = "";
  arj[20] = "";
  seed(target, "valid-arj-defaults", lines(arj));

  // The sample is taken afresh before each change, so that each of these files has just one thing
  // wrong with it.
  std::vector<std::string> bad = configLines();
  bad[1] = "300";
  seed(target, "bad-max-dsl", lines(bad));
  bad = configLines();
  bad[11] = "-1";
  seed(target, "bad-new-days", lines(bad));
  bad = configLines();
  bad[12] = " FILES";
  seed(target, "bad-list-name", lines(bad));
  bad = configLines();
  // The two names differ only in case, so the clash shows only to a comparison that ignores case.
  bad[13] = "FILES";
  bad[12] = "files";
  seed(target, "same-list-names", lines(bad));

  std::vector<std::string> shortFile = configLines();
  // Only the first five lines stay, so the file ends before the offline option.
  shortFile.resize(5);
  seed(target, "short-file", lines(shortFile));
  std::vector<std::string> longLines = configLines();
  // 301 characters in all, past the 256 that the options target allows for systemPath.
  longLines[0] = std::string(300, 'D') + "\\";
  longLines[2] = std::string(10000, 'A');
  longLines[15] = std::string(400, '-');
  seed(target, "long-lines", lines(longLines));
  // Offset 200 falls inside the sixth line, so valid lines stand on both sides of the 0x1A byte.
  // insert() throws if the joined text is shorter than the offset, so the sample must not shrink
  // below 200 bytes.
  seed(target, "ctrl-z-inside", lines(configLines()).insert(200, "\x1A"));
  seed(target, "garbage", noise(2000, 7));
  seed(target, "empty", "");
}

// --- status.dat -----------------------------------------------------------------------------

void seedSystemRecord() {
  const std::string target = "system_record";
  SystemRecord system;
  system.boardName = "Harbour Lights BBS";
  system.dataPath = "C:\\BBS\\DATA\\";
  system.sharedDataPath = "C:\\BBS\\SHARED\\";
  system.uploaderName = "Harbour Master";
  // Kept before the fields are changed below, so the cut, doubled and damaged seeds all start from
  // the first, fully named system.
  std::string record = asString(board::statusRecordBytes(system));
  seed(target, "valid", record);
  system.multiuser = 255;
  system.boardName = "";
  seed(target, "valid-multiuser-no-name", asString(board::statusRecordBytes(system)));
  // The largest input that the target still expects to be reported as a record not read whole; one
  // more byte makes it valid.
  seed(target, "one-byte-short", record.substr(0, kSystemRecordSize - 1));
  seed(target, "two-records", record + record);
  // Each text starts with its length byte. Set to 255, it claims more than the field has room for,
  // such as 43 characters for dataPath, so a decoder that trusts the count runs on into the fields
  // behind it.
  std::string overlong = record;
  for (size_t at : {system_record_offset::kSharedDataPath, system_record_offset::kDataPath,
                    system_record_offset::kBoardName, system_record_offset::kUploaderName})
    overlong[at] = '\xFF';
  seed(target, "length-bytes-255", overlong);
  seed(target, "garbage", noise(kSystemRecordSize, 11));
}

// --- area records -----------------------------------------------------------------------------

std::string areaInput(uint8_t passworded, uint8_t maxDsl, const std::string& flags,
                      const board::AreaSpec& area, const std::string& underline) {
  // The third byte holds the length of the flags, so the record starts at 3 + flags.size().
  // Callers must keep the flags within kMaxArFlags, as nothing here checks it.
  std::string input{static_cast<char>(passworded), static_cast<char>(maxDsl),
                    static_cast<char>(flags.size())};
  input += flags;
  // Zeroed first, so bytes the encoder does not set are 0 and not whatever was on the stack, which
  // would change the seed from run to run.
  uint8_t record[kAreaRecordSize] = {};
  board::encodeAreaRecord(board::makeArea(area), record);
  input.append(reinterpret_cast<const char*>(record), kAreaRecordSize);
  return input + underline;
}

void seedAreaRecord() {
  const std::string target = "area_record";
  // Kept as a separate character because a hex escape takes in every hex digit after it:
  // "\x031Games" would start with the single character 0x31, not with code 3 followed by the digit
  // 1.
  const char colour = 3;
  seed(target, "plain",
       areaInput(0, 100, "AB", {"Utilities", "UTIL", "C:\\FILES\\UTIL\\", "", 10, 'A'}, "=-"));
  seed(target, "colours-data-path",
       areaInput(0, 255, "A ",
                 {std::string{colour} + "1Games " + colour + "4New", "@GAMES", "C:\\FILES\\GAMES\\",
                  "", 0, ' '},
                 "-"));
  seed(target, "shared-path-password",
       areaInput(1, 5, "Z", {"Communications", "`COMMS", "C:\\FILES\\COMMS\\", "SECRET", 20, 'Z'},
                 "*"));
  seed(target, "both-prefixes",
       areaInput(0, 0, "A", {std::string(39, 'T'), "@`X", std::string(61, 'P'), "", 0, 'A'},
                 std::string(90, '~')));
  std::string damaged = areaInput(0, 255, "AB", {"Damaged", "DAMAGED", "C:\\X\\", "", 0, 'A'}, "-");
  // The 3 + 2 skips the three option bytes and the two letters of "AB" to reach the record; it has
  // to change along with the flags given above.
  for (size_t at : {area_record_offset::kTitle, area_record_offset::kDirName,
                    area_record_offset::kFilePath, area_record_offset::kPassword})
    damaged[3 + 2 + at] = '\xFF';
  seed(target, "length-bytes-255", damaged);
  std::string trailingColour = areaInput(
      0, 255, "A", {std::string("Ends in a code") + colour, "END", "E\\", "", 0, 'A'}, "-");
  seed(target, "title-ends-in-colour-code", trailingColour);
  // Three option bytes and one flag letter leave 36 of the 132 record bytes, so the rest counts as
  // 0 and no underline follows.
  seed(target, "short", areaInput(0, 1, "A", {"Short", "S", "S\\", "", 0, 'A'}, "").substr(0, 40));
  seed(target, "garbage", noise(300, 13));
}

// --- .DIR files -------------------------------------------------------------------------------

board::EntrySpec entry(const std::string& name, uint16_t blocks, const std::string& description,
                       uint16_t dayNumber = 2990, uint8_t flags = 0) {
  // The date text is the same for every entry whatever its dayNumber, so an entry made old by its
  // number, like tree.com with 1500, still shows 03/09/93.
  board::EntrySpec fields;
  fields.name = name;
  fields.sizeBlocks = blocks;
  fields.description = description;
  fields.dayNumber = dayNumber;
  fields.dateText = "03/09/93";
  fields.entryFlags = flags;
  return fields;
}

/// Entries naming every kind of file of the area's directory, and the names that must not reach
/// outside it.
std::string boardDir() {
  // Block counts follow the sizes in kDiskFiles at 128 bytes a block with the remainder dropped:
  // 2000 bytes give 15 and 20000 give 156. The 100-byte tree.com is entered as 1. The gone,
  // offline and unvalid entries have no file on the disk.
  std::vector<DirEntry> entries = {
      board::makeEntry(
          entry("clubcalc.zip", 15,
                "Spreadsheet templates for club accounts, members, dues and yearly report forms")),
      board::makeEntry(entry("tree.com", 1, "Directory tree", 1500)),
      board::makeEntry(entry("exact.bin", 1, "Exactly one block long", 3000)),
      board::makeEntry(
          entry("big.arj", 156,
                " A description whose only usable space is its first character, quite long")),
      board::makeEntry(entry("locked.zip", 4, "A read-only file")),
      board::makeEntry(entry(
          "noext", 2, "NoSpacesAtAllInThisDescriptionWhichIsLongerThanEveryCutLimitOfTheList")),
      board::makeEntry(entry("gone.zip", 30, "Gone from the disk")),
      board::makeEntry(entry("offline.zip", 0, "Offline")),
      board::makeEntry(entry("unvalid.zip", 8, "Not validated yet", 2995, kEntryNotValidated)),
  };
  DirEntry outside = board::makeEntry(entry("x", 5, "A name that climbs out of the area"));
  // Set on the finished entry, so the path does not pass through makeEntry as a name. Like the one
  // in the subdirectory below, it is 12 characters long, with its extension cut short.
  outside.fileName.assign("..\\OUTSIDE.Z");
  entries.push_back(outside);
  DirEntry inner = board::makeEntry(entry("x", 3, "A name inside a subdirectory"));
  inner.fileName.assign("SUB\\INNER.ZI");
  entries.push_back(inner);
  DirEntry shortDate = board::makeEntry(entry("a.c", 70, "A short name and date"));
  shortDate.dateText.assign("3/9/93");
  entries.push_back(shortDate);
  return asString(board::dirFileBytes(entries));
}

void seedDirListing() {
  const std::string target = "dir_listing";
  namespace flag = listing_flag;
  const std::string dir = boardDir();
  struct Choice {
    const char* name;
    ListingOptions options;
  };
  // The numbers are flags, then indexes into kDetailColumnLetters and kRequestFormatLetters, then
  // the days. In update-neither, 3 picks 'N' for the columns and 2 picks 'B' for the request list.
  const Choice choices[] = {
      {"plain-both", {0, 2, 3, 7}},
      {"date-frontdoor", {flag::kMakeNewList, 0, 1, 10}},
      {"size-confirmed-complete-request", {flag::kConfirmSizes | flag::kMakeNewList, 1, 0, 7}},
      {"update-neither", {flag::kUpdateDir | flag::kMakeNewList | flag::kListOffline, 3, 2, 255}},
      {"everything-other-letter",
       {flag::kConfirmSizes | flag::kUpdateDir | flag::kMakeNewList | flag::kListOffline |
            flag::kListNonValidated,
        4, 0, 0}},
  };
  for (const Choice& choice : choices) seed(target, choice.name, choice.options.bytes() + dir);

  // Shared by all the damaged files below, so they differ only in what follows the four option
  // bytes.
  ListingOptions update{
      flag::kUpdateDir | flag::kMakeNewList | flag::kListOffline | flag::kListNonValidated, 2, 0,
      7};
  seed(target, "empty-file", update.bytes());
  seed(target, "header-only", update.bytes() + dir.substr(0, kDirEntrySize));
  // The multiplication comes first; 3 / 2 on its own would be 1 in integer arithmetic and leave
  // just the header.
  seed(target, "header-and-half-record", update.bytes() + dir.substr(0, kDirEntrySize * 3 / 2));
  seed(target, "last-record-cut", update.bytes() + dir.substr(0, dir.size() - 50));
  std::string overlong = dir;
  // Record 0 is the header, so counting starts at 1 and damages the first three entries. The later
  // ones stay whole, to show how a reader carries on after them.
  for (size_t record = 1; record < 4; ++record) {
    size_t at = record * kDirEntrySize;
    for (size_t field : {dir_entry_offset::kFileName, dir_entry_offset::kDescription,
                         dir_entry_offset::kUploader, dir_entry_offset::kDateText})
      overlong[at + field] = '\xFF';
  }
  seed(target, "length-bytes-255", update.bytes() + overlong);
  // Five whole records and 31 bytes over, so the length is not a multiple of the record size.
  seed(target, "garbage", update.bytes() + noise(kDirEntrySize * 5 + 31, 17));
}

// --- Files.BBS --------------------------------------------------------------------------------

void seedFilesBbs() {
  const std::string target = "files_bbs";
  // All names but GONE.ZIP match a file in kDiskFiles when case is ignored. The empty string gives
  // a blank line, and big.arj comes back after it with a second description.
  seed(target, "typical",
       lines({
           "CLUBCALC.ZIP  Listed already",
           "big.arj       A big archive of twenty thousand bytes",
           "              | a continuation line",
           "EXACT.BIN     Exactly one block",
           "TREE.COM      Too short to import",
           "LOCKED.ZIP    Read-only, so refused",
           "NOEXT         No extension at all",
           "GONE.ZIP      Not on the disk",
           "",
           "big.arj       Named twice",
       }));
  seed(target, "paths-in-names",
       lines({
           "C:\\X\\BIG.ARJ Drive and directory dropped",
           "..\\NOEXT     Parent directory dropped",
           "../OUTSIDE.ZIP never reached",
           "SUB/INNER.ZIP never reached",
           "AREA:EXACT.BIN colon dropped",
       }));
  seed(target, "long-description",
       "Exact.Bin     " + std::string(100, 'd') + "\r\nnoext\t\t" + std::string(10000, 'x') +
           "\r\n");
  // The array's size is used because a conversion from the bare pointer would stop at the first
  // NUL, after BIG.ARJ. Subtracting 1 drops only the terminator and keeps the five NULs that fill
  // the field to 12 characters.
  const char nulField[] = "BIG.ARJ\0\0\0\0\0  NUL bytes in the field";
  seed(target, "nul-bytes-no-line-ends",
       std::string(nulField, sizeof nulField - 1) + std::string(300, '\0') + "EXACT.BIN");
  // The literal is split after \x1A because the B of BIG is a hex digit and would otherwise become
  // part of the escape.
  seed(target, "ctrl-z-end",
       "NOEXT         before the end\r\n\x1A"
       "BIG.ARJ       after it\r\n");
  seed(target, "lf-only", "NOEXT         first\nBIG.ARJ       second\n");
  seed(target, "garbage", noise(700, 19));
  seed(target, "empty", "");
}

// --- Files.BBS name fields ----------------------------------------------------------------------

void seedDirName() {
  const std::string target = "dir_name";
  const char* names[] = {"FOO.ZIP     ", "README      ", "c:\\dos\\x.com", "a.b.c",
                         "...",          "LONGFILENAME", "name.extension", "C:",
                         "\\",           "x:y\\z.q"};
  // Files are numbered by position, name-0 to name-9. Adding a name in the middle renumbers those
  // after it, and shortening the list leaves the old last files in the corpus, since seed()
  // deletes nothing.
  int index = 0;
  for (const char* name : names) seed(target, "name-" + std::to_string(index++), name);
  seed(target, "empty", "");
  seed(target, "garbage", noise(12, 23));
}

// --- Texts on the web pages -------------------------------------------------------------------

void seedWebText() {
  const std::string target = "web_text";
  const char* texts[] = {"<script>alert(1)</script>", "\"><img src=x onerror=alert(1)>",
                         "]]>", "<!--", "&#0;", "it's \"quoted\" & <b>",
                         "\x1B[1;33mBoard\x1B[0m \xC9\xCD\xBB", "\x1B[", "plain words of a description"};
  int index = 0;
  for (const char* text : texts) seed(target, "text-" + std::to_string(index++), text);
  std::string everyByte;
  // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
  // The string begins with NUL, which the C strings above cannot carry.
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  seed(target, "every-byte", everyByte);
  seed(target, "empty", "");
  seed(target, "garbage", noise(200, 29));
}

}  // namespace
}  // namespace qx::fuzz

int main(int argc, char** argv) {
  using namespace qx::fuzz;
  // A wrong call ends here with status 2, before anything is written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIRECTORY\n", argv[0]);
    return 2;
  }
  corpusRoot = argv[1];
  seedOptions();
  seedSystemRecord();
  seedAreaRecord();
  seedDirListing();
  seedFilesBbs();
  seedDirName();
  seedWebText();
  return 0;
}
