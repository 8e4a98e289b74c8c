// The .DIR name form: what Files.BBS name fields become, which file an entry names on the disk,
// and which stored names match.
#include "host/dir_name.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace qx {
namespace {

TEST(ToDirName, GivesTheDirFormOfANameField) {
  struct Case {
    std::string field;
    std::string dirName;
  };
  const Case cases[] = {
      {"FOO.ZIP     ", "FOO     .ZIP"},
      {"README      ", "README  "},
      {"foo.zip", "FOO     .ZIP"},
      {"MixedCa.Txt", "MIXEDCA .TXT"},
      {"C:\\UP\\NEW.ARJ", "NEW     .ARJ"},
      {"D:FILE.TXT", "FILE    .TXT"},
      {"            ", "        "},
      {"", "        "},
      {"ABCDEFGHIJ.Z", "ABCDEFGH.Z"},
      {"FOO.C       ", "FOO     .C"},  // the field's blanks are not part of a short extension
      {"FOO.CC      ", "FOO     .CC"},
      {"MY FILE.ZIP ", "MY FILE .ZIP"},
      {"A.B.C", "A       .B.C"},
      {"X.LONGEXT", "X       .LON"},
      {"\x84nderung.zip", "\x84NDERUNG.ZIP"},  // code page 437 letters stay as they are
  };
  for (const Case& c : cases) EXPECT_EQ(toDirName(c.field), c.dirName) << '"' << c.field << '"';
}

TEST(DirName, NameOnDiskHasNoBlanks) {
  EXPECT_EQ(nameOnDisk("FOO     .ZIP"), "FOO.ZIP");
  EXPECT_EQ(nameOnDisk("MY FILE .ZIP"), "MYFILE.ZIP");
  EXPECT_EQ(nameOnDisk("FOO     .C  "), "FOO.C");
  EXPECT_EQ(nameOnDisk("README  "), "README");
  EXPECT_EQ(nameOnDisk("        "), "");
  EXPECT_EQ(nameOnDisk("ABCDEFGHIJ KLMNOP Q"), "ABCDEFGHIJKLMNOPQ");  // longer than a stored name
}

TEST(DirName, EveryStoredNameLosesEveryBlankAndHoldsTheKindsOfTheBytesThatStay) {
  // Names of up to twelve bytes, as stored, with blanks anywhere (padding, inside, leading, none)
  // and a byte of some kind here and there, the room past them filled; the longer names go the
  // general way. Each is set against what the rule says: every blank removed, and the kinds
  // those of the bytes that stay.
  std::array<uint8_t, 256> kinds{};
  kinds['*'] = name_byte::kWildcard;
  kinds['\x01'] = name_byte::kControl;
  const std::string alphabet = "  AZ09._-*\x01\xFF";
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 16) % alphabet.size(); };
  std::vector<std::string> names = {"FOO     .C  ", "PKUNZIP .EXE", "XM78    .   ", "        .   ",
                                    "ABCDEFGH.IJK", " A      .B  ", "A B     .C D", "FOO     .*  ",
                                    "README  ", "ABCDEFGHIJ KLMNOP Q", ""};
  for (int i = 0; i < 20000; ++i) {
    std::string name(i % 7 == 0 ? i % 15 : 12, ' ');
    for (char& c : name) c = alphabet[next()];
    // Mostly the stored form: a base and an extension each padded at its end.
    if (i % 2 == 0 && name.size() == 12) {
      name[8] = '.';
      for (size_t k = next() % 9; k < 8; ++k) name[k] = ' ';
      for (size_t k = 9 + next() % 4; k < 12; ++k) name[k] = ' ';
      // As the board stores a short extension: without its padding.
      if (i % 3 == 0) name.erase(name.find_last_not_of(' ') + 1);
    }
    names.push_back(name);
  }
  for (const std::string& name : names) {
    std::string expected;
    uint8_t expectedKinds = 0;
    for (char c : name) {
      if (c == ' ') continue;
      expected += c;
      expectedKinds |= kinds[static_cast<unsigned char>(c)];
    }
    EXPECT_EQ(nameOnDisk(name), expected) << '"' << name << '"';
    if (name.size() > kStoredNameBytes) continue;
    CountedField<kStoredNameBytes> stored;
    stored.chars.fill('Z');
    stored.assign(name);
    uint8_t encoded[kStoredNameBytes + 1];
    stored.encode(encoded);
    NameOnDisk onDisk;
    putNameOnDisk(encoded, onDisk);
    EXPECT_EQ(onDisk.text(), expected) << '"' << name << '"';
    EXPECT_EQ(int{onDisk.byteKinds}, int{expectedKinds}) << '"' << name << '"';
    char put[kStoredNameBytes + 1];
    EXPECT_EQ(std::string(put, putNameOnDiskAt(encoded, put).length), expected) << '"' << name << '"';
  }
}

// The name on disk of a listed entry, put in place: the same name as nameOnDisk, whatever the
// stored name's room holds past its length, with the kinds of byte that its users refuse.
TEST(DirName, TheNameOnDiskPutInPlace) {
  struct Case {
    std::string stored;
    uint8_t length;
    std::string name;
    uint8_t kinds;
  };
  using namespace name_byte;
  const Case cases[] = {
      {"FOO     .ZIP", 12, "FOO.ZIP", 0},
      {"ABCDEFGH.ZIP", 12, "ABCDEFGH.ZIP", 0},
      {"FOO     .C  ", 12, "FOO.C", 0},
      {"FOO     .ZIP", 200, "FOO.ZIP", 0},  // a length beyond the room is the room
      {"FOO     .CXX", 10, "FOO.C", 0},  // the room past the length is not the name's
      {"README  ZZZZ", 8, "README", 0},
      {"README*?\\/:Z", 6, "README", 0},
      {"ABCDEFGHZZZZ", 8, "ABCDEFGH", 0},
      {"X???????????", 1, "X", 0},
      {"ZZZZZZZZZZZZ", 0, "", 0},
      {"        .   ", 12, ".", 0},
      {"MY FILE .ZIP", 12, "MYFILE.ZIP", 0},  // blanks inside the base
      {" LEADING.ZIP", 12, "LEADING.ZIP", 0},
      {"FOO     .Z P", 12, "FOO.ZP", 0},
      {"FOO     .Z P", 11, "FOO.Z", 0},
      {"..\\OUT  .ZIP", 12, "..\\OUT.ZIP", kUnsafe},
      {"A/B     .C:D", 12, "A/B.C:D", kUnsafe},
      {std::string("NUL\0    .ZIP", 12), 12, std::string("NUL\0.ZIP", 8), kUnsafe | kControl},
      {"BELL\x07   .ZIP", 12, "BELL\x07.ZIP", kControl},
      {"DEL\x7F    .ZIP", 12, "DEL\x7F.ZIP", kControl},
      {"X\r\nC:\\*.*   ", 9, "X\r\nC:\\*.*", kUnsafe | kControl | kWildcard},
      {"FILE?   .ZIP", 12, "FILE?.ZIP", kWildcard},
      {"R\x8ESUM\x90  .TXT", 12, "R\x8ESUM\x90.TXT", 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.stored.size(), kStoredNameBytes) << '"' << c.stored << '"';
    CountedField<kStoredNameBytes> stored;
    std::memcpy(stored.chars.data(), c.stored.data(), stored.chars.size());
    stored.length = c.length;
    uint8_t encoded[kStoredNameBytes + 1];
    stored.encode(encoded);
    NameOnDisk name;
    putNameOnDisk(encoded, name);
    EXPECT_EQ(name.text(), c.name) << '"' << c.stored << "\" " << int{c.length};
    EXPECT_EQ(name.text(), nameOnDisk(stored.text())) << '"' << c.stored << '"';
    EXPECT_EQ(int{name.byteKinds}, int{c.kinds}) << '"' << c.stored << '"';
  }
}

TEST(DirName, StoredNamesMatchWithoutTheirTrailingBlanks) {
  EXPECT_EQ(dirNameKey("FOO     .C  "), dirNameKey("FOO     .C"));
  EXPECT_EQ(dirNameKey("README  "), "README");
  EXPECT_EQ(dirNameKey("        "), "");
  EXPECT_NE(dirNameKey("FOO     .C"), dirNameKey("FOO.C"));  // the padding inside still counts
}

TEST(DirName, TheListArchivesEntryNameIsItsDirForm) {
  EXPECT_EQ(listEntryName("files", "ZIP"), "FILES   .ZIP");
  EXPECT_EQ(listEntryName("NEWFILES", "ARJ"), "NEWFILES.ARJ");
  EXPECT_EQ(listEntryName("Ab1", "NO"), "AB1     .NO");
  EXPECT_EQ(listEntryName("x", ""), "X       .");
}

}  // namespace
}  // namespace qx
