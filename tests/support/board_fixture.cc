// The board of the whole-run tests and the run itself.
#include "support/board_fixture.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "support/golden_files.h"

namespace qx::testing {

namespace fs = std::filesystem;
using board::AreaSpec;
using board::EntrySpec;

// Builds a small board in a temporary directory, runs the program on it and collects what it
// wrote. The constructor only makes the two directories and fills config and system in memory, so
// a test writes the board's files, usually through layOutStandardBoard, before it starts a run.
// Changes to system reach the disk through writeStatus, and changes to config when a run writes
// the configuration. The runs of one fixture share the same directories, and the free functions
// build entries for the board or read results back.
EntrySpec entryDated(const std::string& name, uint16_t sizeBlocks, int daysAgo,
                     const std::string& description, uint8_t entryFlags) {
  using namespace std::chrono;
  // Calendar arithmetic through sys_days crosses month ends correctly: 5 days ago gives 02/28/26,
  // and -3 gives 03/08/26. The date here must stay the day of kRunMoment.
  year_month_day date{sys_days{2026y / March / 5} - days{daysAgo}};
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%02d", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(date.year()) % 100);
  EntrySpec entry;
  entry.name = name;
  entry.description = description;
  entry.sizeBlocks = sizeBlocks;
  entry.dateText = text;
  // Counted separately from the text date, so both must start from the same day: 30 days ago is
  // 15039 - 30 = 15009.
  entry.dayNumber = static_cast<uint16_t>(kRunDay - daysAgo);
  entry.entryFlags = entryFlags;
  return entry;
}

// The index makes each name, size and description distinct: i = 2 gives gone2.zip with 12 blocks.
// A count of zero gives an empty list.
std::vector<EntrySpec> entriesWithoutFiles(int count) {
  std::vector<EntrySpec> entries;
  for (int i = 0; i < count; ++i)
    entries.push_back(entryDated("gone" + std::to_string(i) + ".zip", static_cast<uint16_t>(10 + i),
                                 3, "Entry number " + std::to_string(i)));
  return entries;
}

std::vector<DirEntry> readDirFile(const std::string& hostPath) {
  std::vector<uint8_t> bytes = board::readFile(hostPath);
  // Integer division ignores an incomplete record at the end, so a test that cares about the exact
  // file length has to look at the bytes itself.
  std::vector<DirEntry> records(bytes.size() / kDirEntrySize);
  for (size_t i = 0; i < records.size(); ++i) decodeDirEntry(bytes.data() + i * kDirEntrySize, records[i]);
  return records;
}

// A final line end adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a",
// "" and "b". Empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string shellOutput(const std::string& command) {
  TempDir capture;
  std::string out = (capture.path() / "output").string();
  // The parentheses make the redirections cover the whole command, even one such as "a; b". Input
  // from /dev/null keeps a command that reads from waiting on the terminal.
  std::system(("(" + command + ") >" + shellQuote(out) + " 2>&1 </dev/null").c_str());
  return board::readText(out);
}

// Can return several paths, since a case-sensitive file system may hold both Tree.Com and
// TREE.COM. Their order is whatever the directory iteration gives, and a directory that does not
// exist throws.
std::vector<fs::path> entriesNamed(const fs::path& dir, const std::string& name) {
  auto lower = [](std::string text) {
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (lower(entry.path().filename().string()) == lower(name)) found.push_back(entry.path());
  return found;
}

BoardFixture::BoardFixture() {
  fs::create_directories(root_.path() / "bbs");
  fs::create_directories(root_.path() / "work");
  config.line(1) = "C:\\SYSTEM          status.dat, without its closing backslash";
  config.line(2) = "100";
  system.boardName = "Harbour Lights BBS";
  system.dataPath = "C:\\DATA\\";
  system.sharedDataPath = "C:\\SHARED\\";
  system.uploaderName = "Harbour Master";
  system.multiuser = 0;
}

std::string BoardFixture::bbs(const std::string& relative) const { return root_.file("bbs/" + relative); }

std::string BoardFixture::work(const std::string& relative) const { return root_.file("work/" + relative); }

// Writes system as it is at this moment; a later change needs another call.
void BoardFixture::writeStatus(const std::string& relative) {
  board::writeFile(bbs(relative), board::statusRecordBytes(system));
}

void BoardFixture::writeAreaTable(const std::vector<AreaSpec>& areas, const std::string& relative) {
  board::writeFile(bbs(relative), board::areaTableBytes(areas));
}

void BoardFixture::writeDir(const std::string& relative, const std::vector<EntrySpec>& entries) {
  board::writeFile(bbs(relative), board::dirFileBytes(entries));
}

void BoardFixture::makeFile(const std::string& hostPath, size_t bytes) {
  std::string content(bytes, ' ');
  // Steps of 7 pass through all 26 letters before repeating, because 7 and 26 share no factor. The
  // length shifts the start: 549 bytes begin with "dkr", as 549 % 26 is 3.
  for (size_t i = 0; i < bytes; ++i) content[i] = static_cast<char>('a' + (i * 7 + bytes) % 26);
  fs::create_directories(fs::path(hostPath).parent_path());
  board::writeFile(hostPath, content);
}

// Writes the system record first, so a test that alters system does so before this call or calls
// writeStatus again afterwards. The names on disk differ in case from those in the area table and
// the entries, which makes the runs depend on lookups that ignore case.
void BoardFixture::layOutStandardBoard() {
  writeStatus();
  const char kColour = 3;  // the board's colour-code lead-in
  // The second field goes with the place of the .DIR file below: a plain name lies beside the
  // area's files, "@" in Data and "`" in Shared. The colour code is joined on as a string because
  // in a literal "\x039" the 9 would become part of the hex escape.
  writeAreaTable({
      {std::string{kColour} + "9General " + kColour + "3Utilities", "UTIL", "C:\\FILES\\UTIL\\", "", 10, 'A'},
      {std::string{kColour} + "5Games", "@GAMES", "C:\\FILES\\GAMES\\", "", 10, 'A'},
      {"Communications", "`COMMS", "C:\\FILES\\COMMS\\", "", 20, 'A'},
      {"Graphics", "GFX", "C:\\FILES\\GFX\\", "", 10, 'B'},
      {"Sysop Only", "SYSOP", "C:\\FILES\\SYSOP\\", "SECRET", 10, 'A'},
      {"Old Archives", "ARCHIVE", "C:\\FILES\\ARCHIVE\\", "", 200, 'A'},
      {"File Lists of This Board", "LISTS", "C:\\FILES\\LISTS\\", "", 0, 'A'},
  });

  // diskfix.zip and qedit.zip get no file below, so this area mixes entries with and without one.
  writeDir("Files/Util/Util.Dir",
           {
               entryDated("clubcalc.zip", 2240, 2,
                          "Spreadsheet templates for club accounts, members, dues and yearly report forms"),
               entryDated("diskfix.zip", 512, 30, "Disk surface checker and boot sector repair tool with a menu"),
               entryDated("qedit.zip", 0, 90, "Full screen text editor (offline)"),
               entryDated("newtool.zip", 96, 1, "A brand new utility, not yet checked", kEntryNotValidated),
               entryDated("tree.com", 4, 700, "Directory tree"),
               entryDated("hello.c", 20, 6, "Hello world in C, the shortest name of the area"),
           });
  // 2240 * 128 + 4000 is 290720 bytes, a little over 2271 blocks of 128 against the 2240 listed.
  makeFile(bbs("Files/Util/CLUBCALC.ZIP"), 2240 * 128 + 4000);  // grown since it was listed
  makeFile(bbs("Files/Util/newtool.zip"), 96 * 128 + 5);
  // 549 is 4 * 128 + 37: the whole blocks match the listed 4, yet the length is not a multiple of
  // 128.
  makeFile(bbs("Files/Util/Tree.Com"), 549);
  makeFile(bbs("Files/Util/Hello.C"), 20 * 128 + 40);

  writeDir("Data/games.dir",
           {
               entryDated("chess.zip", 1200, 5, "Chess with a strong opening book, sixteen levels and a tutor"),
               entryDated("tetrix.zip", 300, 60, "Falling blocks arcade game"),
               entryDated("future.zip", 50, -3, "Dated after today by a wrong clock on another node"),
           });
  makeFile(bbs("Files/Games/Chess.Zip"), 1200 * 128 + 37);
  makeFile(bbs("Files/Games/TETRIX.ZIP"), 300 * 128 + 37);
  makeFile(bbs("Files/Games/future.zip"), 50 * 128 + 37);

  writeDir("Shared/Comms.DIR",
           {
               entryDated("term.zip", 1500, 4, "Terminal program with ZMODEM, scripts and a dialing directory"),
               entryDated("fossil.zip", 90, 200, "Serial port driver for door programs"),
           });
  makeFile(bbs("Files/Comms/term.zip"), 1500 * 128 + 37);
  makeFile(bbs("Files/Comms/Fossil.zip"), 90 * 128 + 37);

  // The entries of these three areas have no files on disk.
  writeDir("Files/Gfx/GFX.DIR", {entryDated("harbour.gif", 2000, 3, "The harbour at dawn")});
  writeDir("Files/Sysop/sysop.dir", {entryDated("secret.zip", 100, 1, "The sysop's own tools")});
  writeDir("Files/Archive/ARCHIVE.DIR", {entryDated("old.zip", 10, 3000, "Something from long ago")});

  writeDir("Files/Lists/Lists.Dir",
           {
               entryDated("files.zip", 10, 30, "Complete list of the files on this board"),
               entryDated("newfiles.zip", 4, 30, "The files that are new on this board"),
           });
  makeFile(bbs("Files/Lists/files.zip"), 10 * 128 + 37);
  makeFile(bbs("Files/Lists/newfiles.zip"), 4 * 128 + 37);
}

WholeRun BoardFixture::runIn(const fs::path& workingDir, const fs::path& driveC,
                             const std::vector<std::string>& environment) {
  // Written on each call; writeConfigOnRun has no effect here.
  config.write((workingDir / "quendrix.cfg").string());
  WholeRunSetup setup = runSetup({}, environment);
  // Replaces the first variable, which works only while runSetup puts QUENDRIX_DRIVES at the
  // front.
  if (!driveC.empty()) setup.environment.front() = "QUENDRIX_DRIVES=C=" + driveC.string();
  WholeRun result = runProgramIn(workingDir, setup);
  EXPECT_EQ(result.standardOutput, "") << "drawn with no terminal";
  return result;
}

// Drops a line only when it starts with one of the prefixes; the same words further along do not
// matter. Each kept line is given a line end, even if the last one had none.
std::string withoutNamingLines(const std::string& standardError) {
  std::string kept;
  for (const std::string& line : linesOf(standardError)) {
    bool naming = false;
    for (const char* start : {"Area ", "Configuration file ", "System record ", "Comment file ",
                              "Archiver for "})
      naming = naming || line.starts_with(start);
    if (!naming) kept += line + "\n";
  }
  return kept;
}

WholeRunSetup BoardFixture::runSetup(const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment) const {
  WholeRunSetup setup;
  setup.arguments = arguments;
  setup.fakeTime = kRunMoment;
  setup.pidFile = pidFile;
  // The drive mapping comes first, with the caller's variables after it, and runIn relies on that
  // position.
  setup.environment = {"QUENDRIX_DRIVES=C=" + (root_.path() / "bbs").string()};
  setup.environment.insert(setup.environment.end(), environment.begin(), environment.end());
  return setup;
}

WholeRun BoardFixture::run(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
  // With the flag off, a test can supply its own configuration or run without one.
  if (writeConfigOnRun) config.write(work("quendrix.cfg"));
  WholeRun result = runProgramIn(root_.path() / "work", runSetup(arguments, environment));
  // These checks do not stop the test, so the caller still gets the result to examine.
  EXPECT_EQ(result.standardOutput.find('\x1b'), std::string::npos) << "escape code on standard output";
  EXPECT_EQ(result.standardOutput, "") << "drawn with no terminal";
  EXPECT_EQ(result.standardError.find('\x1b'), std::string::npos) << "escape code on standard error";
  return result;
}

std::string BoardFixture::programCommand(const std::string& wrapper,
                                         const std::string& program) const {
  WholeRunSetup setup = runSetup();
  setup.program = program;
  // The qualified name is needed: inside the class, the plain one would find this member instead
  // of the free function.
  return qx::testing::programCommand(setup, wrapper);
}

WholeRun BoardFixture::runScript(const std::string& script) {
  config.write(work("quendrix.cfg"));
  std::string out = root_.file("capture/stdout");
  std::string err = root_.file("capture/stderr");
  // Both files exist before the script starts, so reading them back works even if it never writes
  // to $OUT or $ERR.
  board::writeFile(out, std::string());
  board::writeFile(err, std::string());
  // Paths are quoted for the inner shell, then the whole command is quoted once more for the shell
  // that std::system starts. The script itself must redirect to $OUT and $ERR.
  std::string command = "cd " + shellQuote((root_.path() / "work").string()) +
                        " && export OUT=" + shellQuote(out) + " ERR=" + shellQuote(err) +
                        " BBS=" + shellQuote((root_.path() / "bbs").string()) + " && " + script;
  int status = std::system(("sh -c " + shellQuote(command)).c_str());
  WholeRun result;
  // The exit code sits in the second byte of the wait status: 78 arrives as 19968, and shifting by
  // 8 bits gives 78 again.
  result.exitCode = (status >> 8) & 0xFF;
  result.standardOutput = board::readText(out);
  result.standardError = board::readText(err);
  return result;
}

::testing::AssertionResult BoardFixture::workFileMatches(const std::string& caseName,
                                                         const std::string& name) const {
  return matchesExpected(caseName, name, root_.path() / "work" / name);
}

}  // namespace qx::testing
