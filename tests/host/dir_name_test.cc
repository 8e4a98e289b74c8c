// The .DIR name form: what Files.BBS name fields become, which file an entry names on the disk,
// and which stored names match.
#include "host/dir_name.h"

#include <gtest/gtest.h>

#include <string>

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
