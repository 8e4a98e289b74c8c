// Area records: the codec and its damaged records, which areas the options select, where an
// area's .DIR file lives and the title without its colour codes.
#include "host/area_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/board_writer.h"
#include "board/record_encoders.h"
#include "host/system_record.h"
#include "platform/open_rules.h"

namespace qx {
namespace {

SystemRecord boardSystem() {
  SystemRecord system;
  system.dataPath = "C:\\BBS\\DATA\\";
  system.sharedDataPath = "S:\\SHARED\\";
  return system;
}

TEST(AreaRecord, FieldsSitAtTheirOffsets) {
  board::AreaSpec fields{"Utilities", "UTIL", "C:\\FILES\\UTIL\\", "secret", 20, 'B'};
  std::vector<uint8_t> bytes = board::areaTableBytes({fields});
  ASSERT_EQ(kAreaRecordSize, bytes.size());
  EXPECT_EQ(9, bytes[0]);
  EXPECT_EQ('U', bytes[1]);
  EXPECT_EQ(4, bytes[40]);
  EXPECT_EQ('U', bytes[41]);
  EXPECT_EQ(14, bytes[49]);
  EXPECT_EQ('C', bytes[50]);
  EXPECT_EQ(6, bytes[111]);
  EXPECT_EQ(20, bytes[128]);
  EXPECT_EQ('B', bytes[130]);

  AreaRecord area;
  decodeAreaRecord(bytes.data(), area);
  EXPECT_EQ("Utilities", area.title.text());
  EXPECT_EQ("UTIL", area.dirName.text());
  EXPECT_EQ("C:\\FILES\\UTIL\\", area.filePath.text());
  EXPECT_EQ(6, area.password.length);
  EXPECT_EQ(20, area.dsl);
  EXPECT_EQ('B', area.arFlag);
}

TEST(AreaRecord, EncodingGivesBackEveryByteRead) {
  std::vector<uint8_t> bytes(kAreaRecordSize);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  AreaRecord area;
  decodeAreaRecord(bytes.data(), area);
  std::vector<uint8_t> again(kAreaRecordSize, 0);
  board::encodeAreaRecord(area, again.data());
  EXPECT_EQ(bytes, again);
}

TEST(AreaRecord, DamagedRecordsStayInsideTheirFields) {
  // A record cut at every length, the rest garbage: no text reaches past its field, and every
  // use of the record works on what is there.
  board::AreaSpec fields{"\x03" "1Games", "@`GAMES", "C:\\FILES\\GAMES\\", "", 10, 'A'};
  std::vector<uint8_t> valid = board::areaTableBytes({fields});
  for (size_t cut = 0; cut <= kAreaRecordSize; ++cut) {
    std::vector<uint8_t> bytes(kAreaRecordSize, 0xFF);
    std::copy(valid.begin(), valid.begin() + static_cast<long>(cut), bytes.begin());
    AreaRecord area;
    decodeAreaRecord(bytes.data(), area);
    EXPECT_LE(area.title.text().size(), 39u);
    EXPECT_LE(area.dirName.text().size(), 8u);
    EXPECT_LE(area.filePath.text().size(), 61u);
    EXPECT_LE(plainTitle(area.title.text()).size(), 39u);
    EXPECT_LE(resolveDirPath(area, boardSystem()).size(), 61u + 8u + 4u);
    AreaCheck check = checkArea(area, "AB", 'N');
    areaListed(area, check, 255);
  }
}

TEST(AreaRecord, TablePathFollowsTheMultiuserFlag) {
  SystemRecord system = boardSystem();
  EXPECT_EQ("C:\\BBS\\DATA\\fboards.dat", areaTablePath(system));
  system.multiuser = 1;
  EXPECT_EQ("S:\\SHARED\\Fboards.dat", areaTablePath(system));
  system.multiuser = 255;
  EXPECT_EQ("S:\\SHARED\\Fboards.dat", areaTablePath(system));
}

TEST(AreaRecord, DirPathFollowsTheNameMark) {
  // Only a .DIR file in the area's own directory, where callers upload, refuses a link.
  constexpr OpenRule kAreaDirectory = OpenRule::kRefuseLinks;
  constexpr OpenRule kDataDirectory = OpenRule::kFollowLinks;
  struct Case {
    const char* dirName;
    const char* path;
    OpenRule rule;
  };
  const Case cases[] = {
      {"@MISC", "C:\\BBS\\DATA\\MISC.DIR", kDataDirectory},
      {"`MISC", "S:\\SHARED\\MISC.DIR", kDataDirectory},
      {"MISC", "C:\\FILES\\MISC\\MISC.DIR", kAreaDirectory},
      // The backquote is looked for again after the '@' is removed.
      {"@`MISC", "S:\\SHARED\\MISC.DIR", kDataDirectory},
      // Only the first mark of each kind is removed.
      {"`@MISC", "S:\\SHARED\\@MISC.DIR", kDataDirectory},
      {"@@MISC", "C:\\BBS\\DATA\\@MISC.DIR", kDataDirectory},
      {"@", "C:\\BBS\\DATA\\.DIR", kDataDirectory},
      {"", "C:\\FILES\\MISC\\.DIR", kAreaDirectory},
  };
  for (const Case& c : cases) {
    AreaRecord area = board::makeArea({"Misc", c.dirName, "C:\\FILES\\MISC\\", ""});
    EXPECT_EQ(c.path, resolveDirPath(area, boardSystem())) << c.dirName;
    EXPECT_EQ(c.rule, dirFileOpenRule(c.dirName)) << c.dirName;
  }
  EXPECT_EQ("D:\\X\\LIST.DIR", resolveDirName("LIST", "D:\\X\\", boardSystem()));
}

TEST(AreaRecord, PlainTitleDropsColourCodes) {
  struct Case {
    std::string title;
    std::string plain;
  };
  const Case cases[] = {
      {"\x03" "1Games \x03" "4New", "Games New"},
      {"Games\x03", "Games"},
      {"\x03", ""},
      {"", ""},
      {"\x03\x03" "AB", "AB"},
      {"Plain title", "Plain title"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.plain, plainTitle(c.title)) << c.title;
  EXPECT_EQ(9u, plainTitle("\x03" "1Games \x03" "4New").size());
}

TEST(AreaRecord, SelectionByFlagLevelAndPassword) {
  struct Case {
    const char* arFlags;
    char arFlag;
    uint8_t dsl;
    const char* password;
    char listPassworded;
    uint8_t maxDsl;
    bool arMatch;
    bool passwordExcluded;
    bool listed;
  };
  const Case cases[] = {
      {"", 'A', 0, "", 'N', 255, false, false, false},
      {"ABC", 'B', 0, "", 'N', 255, true, false, true},
      {"ABC", 'D', 0, "", 'N', 255, false, false, false},
      // The flags are compared byte for byte: the option is upper case, the area's letter is not.
      {"ABC", 'b', 0, "", 'N', 255, false, false, false},
      // The blank that ended the letters in the configuration matches a blank flag.
      {"AB ", ' ', 0, "", 'N', 255, true, false, true},
      {"AB", ' ', 0, "", 'N', 255, false, false, false},
      {"A", 'A', 0, "", 'N', 0, true, false, true},
      {"A", 'A', 1, "", 'N', 0, true, false, false},
      {"A", 'A', 255, "", 'N', 255, true, false, true},
      {"A", 'A', 100, "", 'N', 99, true, false, false},
      {"A", 'A', 0, "pw", 'N', 255, true, true, false},
      {"A", 'A', 0, "pw", 'Y', 255, true, false, true},
      {"A", 'A', 0, "pw", 'y', 255, true, true, false},
      // A passworded area whose flag does not match is still marked as excluded.
      {"B", 'A', 0, "pw", 'N', 255, false, true, false},
  };
  for (const Case& c : cases) {
    AreaRecord area = board::makeArea({"T", "D", "C:\\", c.password, c.dsl, c.arFlag});
    AreaCheck check = checkArea(area, c.arFlags, c.listPassworded);
    std::string shown = std::string("flags '") + c.arFlags + "' flag '" + c.arFlag + "' dsl " +
                        std::to_string(c.dsl) + " max " + std::to_string(c.maxDsl) + " pw '" +
                        c.password + "' " + c.listPassworded;
    EXPECT_EQ(c.arMatch, check.arMatch) << shown;
    EXPECT_EQ(c.passwordExcluded, check.passwordExcluded) << shown;
    EXPECT_EQ(c.listed, areaListed(area, check, c.maxDsl)) << shown;
  }
}

}  // namespace
}  // namespace qx
