// .DIR records: each field at its offset, and every byte given back by a decode and encode.
#include "host/dir_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/board_writer.h"

namespace qx {
namespace {

// Texts are stored as a length byte followed by their characters: byte 0 holds 12 and the name
// starts at byte 1. The offsets are written out as numbers so that a shifted field shows even if
// encoder and decoder agree with each other.
TEST(DirEntry, FieldsSitAtTheirOffsets) {
  board::EntrySpec fields{"clubcalc.zip", "Club accounts", 2240, "11/02/93", 3228, 1, "Joe"};
  std::vector<uint8_t> bytes(kDirEntrySize, 0);
  encodeDirEntry(board::makeEntry(fields), bytes.data());
  EXPECT_EQ(12, bytes[0]);
  EXPECT_EQ("CLUBCALC.ZIP", std::string(bytes.begin() + 1, bytes.begin() + 13));
  EXPECT_EQ(13, bytes[13]);
  EXPECT_EQ('C', bytes[14]);
  // Numbers are stored low byte first: 2240 is 08C0h, so C0h comes before 08h.
  EXPECT_EQ(2240 & 0xFF, bytes[95]);
  EXPECT_EQ(2240 >> 8, bytes[96]);
  EXPECT_EQ(3, bytes[97]);
  EXPECT_EQ('J', bytes[98]);
  EXPECT_EQ(8, bytes[134]);
  EXPECT_EQ("11/02/93", std::string(bytes.begin() + 135, bytes.begin() + 143));
  EXPECT_EQ(3228 & 0xFF, bytes[143]);
  EXPECT_EQ(3228 >> 8, bytes[144]);
  EXPECT_EQ(1, bytes[145]);

  DirEntry entry;
  decodeDirEntry(bytes.data(), entry);
  EXPECT_EQ("CLUBCALC.ZIP", entry.fileName.text());
  EXPECT_EQ("Club accounts", entry.description.text());
  EXPECT_EQ(2240, entry.sizeBlocks);
  EXPECT_EQ("Joe", entry.uploader.text());
  EXPECT_EQ("11/02/93", entry.dateText.text());
  EXPECT_EQ(3228, entry.dayNumber);
  EXPECT_EQ(kEntryNotValidated, entry.entryFlags);
}

TEST(DirEntry, SizeBlocksNeverWrapToOffline) {
  struct Case {
    uint64_t bytes;
    uint16_t blocks;
  };
  // Sizes are whole blocks of 128 bytes kept in 16 bits. 8 MiB is 65536 blocks, which would wrap
  // to 0, so 65535 is stored instead. 128 bytes more give 65537 blocks and wrap to 1. Only a file
  // under 128 bytes still gives 0.
  const Case cases[] = {
      {0, 0},        {127, 0},           {128, 1},         {255, 1},
      {40000 * 128ull, 40000},          {(8ull << 20) - 1, 65535},
      {8ull << 20, 65535},              {(8ull << 20) + 128, 1},
      {4ull << 30, 65535},              {5ull << 30, 65535},
      {(5ull << 30) + 640, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(sizeBlocksOf(c.bytes), c.blocks) << c.bytes;
}

TEST(DirEntry, EveryByteRoundTrips) {
  // The patterns also put impossible lengths in the records. With seed 0 the date's length at byte
  // 134 is 134 * 3 mod 256 = 146, far over its 8 characters, and must still come back unchanged.
  for (int seed = 0; seed < 4; ++seed) {
    std::vector<uint8_t> bytes(kDirEntrySize);
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<uint8_t>(i * (2 * seed + 3) + seed * 101);
    DirEntry entry;
    decodeDirEntry(bytes.data(), entry);
    std::vector<uint8_t> again(kDirEntrySize, 0);
    encodeDirEntry(entry, again.data());
    EXPECT_EQ(bytes, again) << seed;
  }
}

TEST(DirEntry, DamagedLengthsStayInsideTheirFields) {
  // Every cut of a valid record, the rest filled with 0xFF as a damaged disk might leave it.
  std::vector<uint8_t> valid(kDirEntrySize, 0);
  encodeDirEntry(board::makeEntry({"a.zip", "Short", 3}), valid.data());
  // Cut 0 is a record of nothing but FFh, where each length byte claims 255 characters; the last
  // cut is the whole valid record.
  for (size_t cut = 0; cut <= kDirEntrySize; ++cut) {
    std::vector<uint8_t> bytes(kDirEntrySize, 0xFF);
    std::copy(valid.begin(), valid.begin() + static_cast<long>(cut), bytes.begin());
    DirEntry entry;
    decodeDirEntry(bytes.data(), entry);
    EXPECT_LE(entry.fileName.text().size(), 12u);
    EXPECT_LE(entry.description.text().size(), 78u);
    EXPECT_LE(entry.uploader.text().size(), 36u);
    EXPECT_LE(entry.dateText.text().size(), 8u);
  }
}

}  // namespace
}  // namespace qx
