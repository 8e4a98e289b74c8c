// Lays out the sample board of the demo in a directory: the board's data files and its file areas
// with real files. The area that offers the lists for download is also where the run starts: it
// holds the configuration, header, footer, alias list and archive comment, and receives the lists,
// the request list and the list archives. Upload dates are set around today, so the new-files
// list has something in it.
//
//   sample-board DIR
//
// DIR/bbs is the board's drive C:, so a run needs QUENDRIX_DRIVES=C=DIR/bbs; it starts in
// DIR/bbs/Files/Lists.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "host/day_number.h"
#include "platform/clock.h"

namespace fs = std::filesystem;
using qx::board::AreaSpec;
using qx::board::EntrySpec;

namespace {

// One date in the two forms an entry stores, made together so that the text and the number of an
// entry name the same day.
struct Day {
  uint16_t number;
  std::string text;
};

/// The date `daysAgo` days before today, as a .DIR entry stores it.
Day daysBefore(int daysAgo) {
  qx::DateTime now = qx::hostClock().now();
  // Walk back through the calendar by whole days; the board's leap-year rule matches the
  // calendar's for every year this can reach.
  int year = now.year, month = now.month, day = now.day;
  // Lengths for a common year, indexed from 0 for January; the 29th of February is added where the
  // table is read.
  static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int i = 0; i < daysAgo; ++i) {
    // The month and year are settled before the table is read, since the new day is the last one
    // of the month just entered. One day back from 1 March 2024 gives month 2 and day 28 + 1 = 29;
    // one day back from 1 January 2025 gives 31 December 2024. With daysAgo 0 the loop does not
    // run and today stands.
    if (--day == 0) {
      if (--month == 0) {
        month = 12;
        --year;
      }
      day = kMonthDays[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
    }
  }
  char text[16];
  // The text keeps two digits of the year, 2024 becoming 24, while the day number is worked out
  // from the full year.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", month, day, year % 100);
  return {qx::dayNumberOf(year, month, day), text};
}

EntrySpec entry(const std::string& name, uint16_t blocks, int daysAgo, const std::string& description,
                uint8_t flags = 0, const std::string& uploader = "Sysop") {
  Day day = daysBefore(daysAgo);
  // The values follow the order of EntrySpec's members, which differs from the order of the
  // parameters: the description comes before the size here. A change to the order of the members
  // must be repeated in this list.
  return EntrySpec{name, description, blocks, day.text, day.number, flags, uploader};
}

/// A real file of `bytes` bytes in an area directory.
void makeFile(const fs::path& dir, const std::string& name, size_t bytes) {
  fs::create_directories(dir);
  std::string content;
  content.reserve(bytes);
  // The letters depend on the position and the length of the name alone, so each run writes the
  // same bytes. For a name of 8 characters they begin I, P, W, D, and the pattern repeats after 26
  // bytes because 7 and 26 share no factor.
  for (size_t i = 0; i < bytes; ++i) content.push_back(static_cast<char>('A' + (i * 7 + name.size()) % 26));
  qx::board::writeFile((dir / name).string(), content);
}

/// Files of an area on disk with the sizes their entries claim, less those named in `skip`.
void makeFiles(const fs::path& dir, const std::vector<EntrySpec>& entries,
               const std::vector<std::string>& skip = {}) {
  for (const EntrySpec& e : entries) {
    bool skipped = false;
    for (const std::string& name : skip) skipped = skipped || name == e.name;
    // An entry of 0 blocks stands for an offline file and gets nothing on disk. Otherwise a block
    // counts 128 bytes and the 37 more end inside a further block: tree.com with 4 blocks becomes
    // 549 bytes. The names in skip must match the entry's spelling exactly, case included.
    if (!skipped && e.sizeBlocks > 0) makeFile(dir, e.name, static_cast<size_t>(e.sizeBlocks) * 128 + 37);
  }
}

void writeDir(const fs::path& path, const std::vector<EntrySpec>& entries) {
  // The parent has to exist before writeFile opens the path. For the games and communications
  // areas it is not the directory that holds their files.
  fs::create_directories(path.parent_path());
  qx::board::writeFile(path.string(), qx::board::dirFileBytes(entries));
}

}  // namespace

// Nothing is cleared first: files of the same name are written over, and others already in DIR
// stay. A directory or file that cannot be made ends the program with an uncaught exception.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sample-board DIR\n");
    return 2;
  }
  fs::path root = argv[1];
  fs::path bbs = root / "bbs";
  fs::path work = bbs / "Files" / "Lists";
  fs::create_directories(bbs / "Data");
  fs::create_directories(bbs / "Shared");
  fs::create_directories(work);

  qx::SystemRecord system;
  system.boardName = "The Quiet Harbour BBS";
  // These are paths as the board sees them on drive C:, each ending in a backslash. The
  // directories made above are spelled Data and Shared, so a run depends on names being found
  // without regard to case.
  system.dataPath = "C:\\DATA\\";
  system.sharedDataPath = "C:\\SHARED\\";
  system.uploaderName = "Harbour Master";
  system.multiuser = 0;
  qx::board::writeFile((bbs / "STATUS.DAT").string(), qx::board::statusRecordBytes(system));

  const char kColour = 3;  // the board's colour-code lead-in byte
  // The areas differ so that the settings written to quendrix.cfg below have something to select.
  // With level 100, flags AB and no passworded areas, COSYSOP falls out by its level 250, ADULT by
  // its flag X and SYSOP by its password. A coloured title must begin with a std::string, because
  // adding a char to a literal would move a pointer instead of joining text.
  std::vector<AreaSpec> areas = {
      {std::string{kColour} + "9General " + kColour + "3Utilities", "UTIL", "C:\\FILES\\UTIL\\", "", 10, 'A'},
      {std::string{kColour} + "5Games", "@GAMES", "C:\\FILES\\GAMES\\", "", 10, 'A'},
      {"Communications", "`COMMS", "C:\\FILES\\COMMS\\", "", 20, 'A'},
      {"Graphics and Pictures", "GFX", "C:\\FILES\\GFX\\", "", 20, 'B'},
      {"Programming", "PROG", "C:\\FILES\\PROG\\", "", 30, 'B'},
      {"Text Files and Documents", "TEXT", "C:\\FILES\\TEXT\\", "", 10, 'A'},
      {"Sysop's Private Area", "SYSOP", "C:\\FILES\\SYSOP\\", "SECRET", 10, 'A'},
      {"Co-Sysop Tools", "COSYSOP", "C:\\FILES\\COSYSOP\\", "", 250, 'A'},
      {"Lost Area (no .DIR file)", "LOST", "C:\\FILES\\LOST\\", "", 10, 'A'},
      {"Adult Area", "ADULT", "C:\\FILES\\ADULT\\", "", 10, 'X'},
      {"Uploads Awaiting Check", "UPLOADS", "C:\\FILES\\UPLOADS\\", "", 10, 'A'},
      {"File Lists of This Board", "LISTS", "C:\\FILES\\LISTS\\", "", 10, 'A'},
  };
  qx::board::writeFile((bbs / "Data" / "FBOARDS.DAT").string(), qx::board::areaTableBytes(areas));

  fs::path files = bbs / "Files";
  // The ages are chosen around the 14 days of the configuration: clubcalc.zip at 2 days and
  // newtool.zip at 1 lie inside, the others outside. newtool.zip also carries the not-validated
  // flag, and qedit.zip has 0 blocks, the offline case.
  std::vector<EntrySpec> util = {
      entry("pkunzip.exe", 230, 400, "Archive extractor for the old ZIP format, fast and small"),
      entry("clubcalc.zip", 2240, 2,
            "Spreadsheet templates for club accounts, members, dues and yearly report forms"),
      entry("diskfix.zip", 512, 30, "Disk surface checker and boot sector repair tool with a simple menu"),
      entry("qedit.zip", 0, 90, "Full screen text editor (offline: ask the sysop to restore it)"),
      entry("newtool.zip", 96, 1, "A brand new utility, not yet checked by the sysop", qx::kEntryNotValidated),
      entry("tree.com", 4, 700, "Directory tree"),
  };
  writeDir(files / "Util" / "UTIL.DIR", util);
  // diskfix.zip keeps its entry of 512 blocks but gets no file, so a check against the disk meets
  // a missing one. qedit.zip needs no place in the skip list, as its size of 0 already leaves it
  // out.
  makeFiles(files / "Util", util, {"diskfix.zip"});
  makeFile(files / "Util", "CLUBCALC.ZIP", 2240 * 128 + 4000);  // grown since it was listed

  std::vector<EntrySpec> games = {
      entry("chess.zip", 1200, 5, "Chess with a strong opening book, sixteen levels and a tutor for beginners"),
      entry("tetrix.zip", 300, 60, "Falling blocks arcade game"),
      entry("advent.zip", 800, 1500, "The classic cave adventure, complete with all its treasures and the maze"),
  };
  // The area's dirName is @GAMES, and its .DIR goes into the data directory under the name without
  // the prefix, while the files stay in Files/Games.
  writeDir(bbs / "Data" / "GAMES.DIR", games);
  makeFiles(files / "Games", games);

  std::vector<EntrySpec> comms = {
      entry("term.zip", 1500, 3, "Terminal program with ZMODEM, scripts and a dialing directory"),
      entry("fossil.zip", 90, 200, "Serial port driver for door programs"),
  };
  // The area with the backquote in its dirName has its .DIR in the shared data directory, again
  // without the prefix.
  writeDir(bbs / "Shared" / "COMMS.DIR", comms);
  makeFiles(files / "Comms", comms);

  std::vector<EntrySpec> gfx = {
      entry("harbour.gif", 2000, 4, "The harbour at dawn, 640x480 in 256 colours"),
      entry("viewer.zip", 400, 40, "Picture viewer for GIF and PCX files with slide shows"),
  };
  writeDir(files / "Gfx" / "GFX.DIR", gfx);
  makeFiles(files / "Gfx", gfx);

  std::vector<EntrySpec> prog = {
      entry("asmlib.zip", 650, 12, "Assembler routines for screen, keyboard and serial port access, with source"),
      entry("pascal.zip", 3000, 800, "Pascal compiler tutorial"),
  };
  writeDir(files / "Prog" / "PROG.DIR", prog);
  makeFiles(files / "Prog", prog);

  // The text area keeps a Files.BBS of its own; the run imports the files it names.
  std::vector<EntrySpec> text = {entry("rules.txt", 20, 900, "The rules of this board")};
  writeDir(files / "Text" / "TEXT.DIR", text);
  makeFiles(files / "Text", text);
  makeFile(files / "Text", "FAQ.TXT", 5000);
  makeFile(files / "Text", "history.doc", 12000);
  makeFile(files / "Text", "tiny.txt", 60);
  // Each line is a different case: a name already in the .DIR, a new file, a continuation starting
  // with blanks, a name in lower case, a file of 60 bytes, which is less than one block, and a
  // name with no file. Names are padded so that descriptions start after 14 characters.
  qx::board::writeFile((files / "Text" / "Files.BBS").string(),
                       qx::board::crlfLines({
                           "RULES.TXT     The rules of this board",
                           "FAQ.TXT       Questions callers ask most, with answers",
                           "                continued description line (not a file)",
                           "history.doc   How the board began, in the words of its first callers",
                           "TINY.TXT      Too small to be listed",
                           "GONE.ZIP      A file that is not on the disk",
                       }));

  // At 1 day old this entry would count as new, so it would show in both lists if the area's
  // password did not keep it out.
  std::vector<EntrySpec> sysop = {entry("secret.zip", 100, 1, "Sysop's own tools")};
  writeDir(files / "Sysop" / "SYSOP.DIR", sysop);
  makeFiles(files / "Sysop", sysop);

  std::vector<EntrySpec> cosysop = {entry("cotools.zip", 100, 1, "Tools for the co-sysops")};
  writeDir(files / "Cosysop" / "COSYSOP.DIR", cosysop);
  makeFiles(files / "Cosysop", cosysop);

  // Both uploads fall within the new-files days and differ in the flag, so the setting for files
  // not yet validated decides between them.
  std::vector<EntrySpec> uploads = {
      entry("upload1.zip", 50, 0, "Uploaded today, not yet validated", qx::kEntryNotValidated, "A Caller"),
      entry("upload2.zip", 70, 1, "Uploaded yesterday and checked", 0, "Another Caller"),
  };
  writeDir(files / "Uploads" / "UPLOADS.DIR", uploads);
  makeFiles(files / "Uploads", uploads);

  std::vector<EntrySpec> lists = {
      entry("allfiles.zip", 10, 30, "Complete list of the files on this board"),
      entry("newfiles.zip", 4, 30, "List of the files that are new on this board"),
  };
  // No files are made for these two entries, since the archives they describe come from the run
  // itself. Their names match the list names and the ZIP setting in the configuration.
  writeDir(files / "Lists" / "LISTS.DIR", lists);

  // The lines carry no keys, so a setting is known by its place among the 22, and a line left out
  // would shift those after it. The text after each value is a note for the reader. LISTS must
  // equal the dirName of an area in the table above, and COMMENT.TXT names the file written at the
  // end.
  qx::board::writeFile((work / "quendrix.cfg").string(),
                       qx::board::crlfLines({
                           "C:\\              status.dat is in the root of drive C:",
                           "100              highest download level listed",
                           "AB               AR flags of the areas listed",
                           "N                list passworded areas",
                           "N                list files not yet validated",
                           "Y                list offline files",
                           "Y                confirm sizes against the disk",
                           "N                write confirmed sizes back",
                           "B                detail columns: Date, Size, Both, Neither",
                           "B                okfile.lst: Complete, FrontDoor, Binkley",
                           "Y                make the new-files list",
                           "14               days a file counts as new",
                           "ALLFILES         complete list name",
                           "NEWFILES         new-files list name",
                           "ZIP              compression: ZIP or ARJ",
                           "-9               archiver switches",
                           "Y                refresh the list archive's entry",
                           "LISTS            area that receives the lists",
                           "Y                add an archive comment",
                           "COMMENT.TXT      file with the comment",
                           "=-               underline pattern",
                           "Y                import Files.BBS",
                       }));
  qx::board::writeFile((work / "header.txt").string(),
                       qx::board::crlfLines({
                           "              Welcome to The Quiet Harbour BBS",
                           "        300 to 33600 bps, 24 hours a day, 7 days a week",
                       }));
  qx::board::writeFile((work / "Footer.txt").string(),
                       qx::board::crlfLines({"", "Files may be requested by mail from 2:999/1."}));
  // The paths are the board's view of the work directory, where the list archives arrive.
  qx::board::writeFile((work / "alias.txt").string(),
                       qx::board::crlfLines({"ALLFILES C:\\FILES\\LISTS\\ALLFILES.ZIP",
                                             "NEWFILES C:\\FILES\\LISTS\\NEWFILES.ZIP"}));
  qx::board::writeFile((work / "comment.txt").string(),
                       qx::board::crlfLines({"The Quiet Harbour BBS - list of files"}));
  // The directory goes to standard output as it was given, and only after all the calls above have
  // returned; the usage text goes to standard error.
  std::printf("%s\n", root.string().c_str());
  return 0;
}
