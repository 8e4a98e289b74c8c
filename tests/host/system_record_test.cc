// The system record: the five fields at their offsets, the read of status.dat (nothing for a
// wrong path), and every cut of the file.
#include "host/system_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "board/board_writer.h"
#include "board/record_encoders.h"
#include "platform/dos_error.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using testing::ScopedWorkingDir;
using testing::TempDir;

// The four texts differ in length, 21, 12, 14 and 5 bytes, so a length byte taken from the wrong
// field's offset shows as a wrong number.
SystemRecord sampleSystem() {
  SystemRecord system;
  system.boardName = "The Quiet Harbour BBS";
  system.dataPath = "C:\\BBS\\DATA\\";
  system.sharedDataPath = "C:\\BBS\\SHARED\\";
  system.uploaderName = "Sysop";
  system.multiuser = 0;
  return system;
}

void expectSameFields(const SystemRecord& expected, const SystemRecord& actual) {
  EXPECT_EQ(expected.boardName, actual.boardName);
  EXPECT_EQ(expected.dataPath, actual.dataPath);
  EXPECT_EQ(expected.sharedDataPath, actual.sharedDataPath);
  EXPECT_EQ(expected.uploaderName, actual.uploaderName);
  EXPECT_EQ(expected.multiuser, actual.multiuser);
}

TEST(SystemRecord, FieldsSitAtTheirOffsets) {
  std::vector<uint8_t> bytes = board::statusRecordBytes(sampleSystem());
  ASSERT_EQ(kSystemRecordSize, bytes.size());
  // The shared data path stands ahead of the data path: 14 is the length of C:\BBS\SHARED\, and
  // its text starts one byte later. The 12 at 814 belongs to C:\BBS\DATA\.
  EXPECT_EQ(14, bytes[762]);
  EXPECT_EQ('C', bytes[763]);
  EXPECT_EQ(12, bytes[814]);
  EXPECT_EQ(21, bytes[858]);
  EXPECT_EQ('T', bytes[859]);
  EXPECT_EQ(5, bytes[909]);
  EXPECT_EQ('S', bytes[910]);
  expectSameFields(sampleSystem(), decodeSystemRecord(bytes.data()));
}

TEST(SystemRecord, EncodingLeavesTheOtherBytes) {
  std::vector<uint8_t> bytes(kSystemRecordSize, 0xA5);
  board::encodeSystemRecord(sampleSystem(), bytes.data());
  EXPECT_EQ(0xA5, bytes[761]);
  // The length byte at 762 and 14 bytes of text end at 776, so 777 is the first byte of the
  // field's unused room, which the encoder neither clears nor pads.
  EXPECT_EQ(0xA5, bytes[762 + 1 + 14]);
  // These two bytes surround the multiuser byte at 3636, which is one byte wide.
  EXPECT_EQ(0xA5, bytes[3635]);
  EXPECT_EQ(0xA5, bytes[3637]);
  EXPECT_EQ(0xA5, bytes[kSystemRecordSize - 1]);
}

TEST(SystemRecord, TextRunsAsFarAsItsLengthByte) {
  // A board name whose length byte says 255 takes the bytes of the fields after it too: the
  // reader trusts the length, up to 255 and within the record.
  std::vector<uint8_t> bytes = board::statusRecordBytes(sampleSystem());
  bytes[858] = 255;
  SystemRecord system = decodeSystemRecord(bytes.data());
  ASSERT_EQ(255u, system.boardName.size());
  EXPECT_EQ("The Quiet Harbour BBS", system.boardName.substr(0, 21));
  // Index 50 of the text is offset 909, the uploader's length byte, so its value 5 turns up inside
  // the board name.
  EXPECT_EQ('\x05', system.boardName[909 - 859]);
  // The uploader is read from its own offset, so an overlong board name does not shift it.
  EXPECT_EQ("Sysop", system.uploaderName);
}

TEST(SystemRecord, AnyNonZeroMultiuserByteMeansMultiuser) {
  for (uint8_t value : {uint8_t{0}, uint8_t{1}, uint8_t{255}}) {
    SystemRecord system = sampleSystem();
    system.multiuser = value;
    std::vector<uint8_t> bytes = board::statusRecordBytes(system);
    EXPECT_EQ(value, bytes[3636]);
    // The value comes back as stored: 255 stays 255 and is not reduced to 1.
    EXPECT_EQ(value, decodeSystemRecord(bytes.data()).multiuser);
  }
}

class ReadSystemRecord : public ::testing::Test {
 protected:
  ReadSystemRecord() : cwd_(dir_.path()) {}

  void writeStatus(const std::vector<uint8_t>& bytes) {
    board::writeFile(dir_.file("BBS/status.dat"), bytes);
  }
  // A wrong path is an empty result, not an exception; a file that is too short throws IoError
  // instead.
  void expectWrongPath() { EXPECT_FALSE(readSystemRecord("BBS\\").has_value()); }

  // Must stay declared before cwd_, which is built from its path; members are destroyed in reverse
  // order, so cwd_ goes first.
  TempDir dir_;
  ScopedWorkingDir cwd_;
};

TEST_F(ReadSystemRecord, ReadsTheFirstRecord) {
  std::vector<uint8_t> bytes = board::statusRecordBytes(sampleSystem());
  // A second record is ignored.
  std::vector<uint8_t> second(kSystemRecordSize, 0x41);
  bytes.insert(bytes.end(), second.begin(), second.end());
  writeStatus(bytes);
  expectSameFields(sampleSystem(), *readSystemRecord("BBS\\"));
}

TEST_F(ReadSystemRecord, AMissingFileIsAWrongPath) { expectWrongPath(); }

TEST_F(ReadSystemRecord, AReadOnlyFileIsAWrongPath) {
  // The record is whole and valid, so only the write permission removed next can make the result
  // empty.
  writeStatus(board::statusRecordBytes(sampleSystem()));
  std::filesystem::permissions(dir_.file("BBS/status.dat"),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  expectWrongPath();
}

TEST_F(ReadSystemRecord, EveryCutShorterThanARecordIsAReadError) {
  std::vector<uint8_t> whole = board::statusRecordBytes(sampleSystem());
  // The upper bound is included: the last pass writes the whole record and must read back, while
  // cut 0, an empty file, must already throw rather than count as a wrong path.
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    writeStatus(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    if (cut == whole.size()) {
      expectSameFields(sampleSystem(), *readSystemRecord("BBS\\"));
      continue;
    }
    try {
      readSystemRecord("BBS\\");
      ADD_FAILURE() << "a file of " << cut << " bytes was read";
    } catch (const IoError& error) {
      EXPECT_EQ(kReadPastEnd, error.code()) << cut;
    }
  }
}

}  // namespace
}  // namespace qx
