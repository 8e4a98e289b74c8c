// The .DIR name form: what Files.BBS name fields become, which file an entry names on the disk,
// and which stored names match.
#include "host/dir_name.h"

#include <gtest/gtest.h>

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

TEST(DirName, EveryStoredNameLosesEveryBlankAndIsRefusedForAnyByteRefused) {
  // Names of eight to twelve bytes, as stored, with blanks anywhere (padding, inside, leading, none) and
  // a refused byte here and there; the short and long names go the general way. Each is set
  // against what the rule says: every blank removed, npos when a byte that stays is refused.
  ByteTable refused{};
  refused['*'] = refused['\x01'] = refused[0xFF] = true;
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
    bool anyRefused = false;
    for (char c : name) {
      if (c == ' ') continue;
      expected += c;
      anyRefused |= refused[static_cast<unsigned char>(c)];
    }
    EXPECT_EQ(nameOnDisk(name), expected) << '"' << name << '"';
    char out[32];
    size_t length = putNameOnDisk(name, refused, out);
    if (anyRefused) {
      EXPECT_EQ(length, std::string_view::npos) << '"' << name << '"';
    } else {
      ASSERT_NE(length, std::string_view::npos) << '"' << name << '"';
      EXPECT_EQ(std::string(out, length), expected) << '"' << name << '"';
    }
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
