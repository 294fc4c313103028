/*
 * Builds zip archives entry by entry, unpacks them into temporary folders and compares the
 * resulting tree, counts and result codes with what is expected. The awkward archives are rows of
 * a table that one parameterised body walks through, and that suite runs under two memory limits,
 * so both ways of reading must give the same results. Each row gets a fresh Sandbox: its hook
 * fills the folder first, then the archive is written, unpacked and checked. The later tests
 * address HelpArchive by index and look at file times, mode bits and folder creation.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "help/HelpArchive.h"
#include "help/HelpCommand.h"
#include "help/ZipWriter.h"

namespace Calyxon::Help {
namespace {

namespace fs = std::filesystem;
using Test::ListTree;
using Test::ReadFile;
using Test::TempFolder;
using Test::WriteFile;

// Sets name and data only, so the other fields keep the defaults of ZipEntrySpec; UnixEntry and
// RawEntry start from this and change what they need.
ZipEntrySpec File(std::string name, std::string data) {
  ZipEntrySpec entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  return entry;
}

// A Unix-made entry with the given mode.
ZipEntrySpec UnixEntry(std::string name, std::string data, uint32_t mode) {
  ZipEntrySpec entry = File(std::move(name), std::move(data));
  // The high byte, 3, names Unix as the host system in the zip format; it is what gives the upper
  // half of the external attributes its meaning as a file mode.
  entry.versionMadeBy = 0x0314;
  // The mode belongs in the upper 16 bits: 0120777 is 0xA1FF, which becomes 0xA1FF0000.
  entry.externalAttributes = mode << 16;
  return entry;
}

// A stored entry whose directory records what the test says, whatever the data is.
ZipEntrySpec RawEntry(std::string name, std::string bytes, uint64_t declared, uint32_t crc,
                      int method = 0) {
  ZipEntrySpec entry = File(std::move(name), std::move(bytes));
  entry.raw = true;
  // The bytes must already be in the form the method names, 0 for stored and 8 for deflate; the
  // long.txt case therefore passes the output of Deflate together with 8.
  entry.method = method;
  entry.declaredSize = declared;
  entry.crc = crc;
  // A plain zip size field has 32 bits. 5 GiB is 5368709120, above 4294967295, and needs the zip64
  // form; 64 MiB plus one byte does not.
  entry.zip64 = declared > 0xFFFFFFFFull;
  return entry;
}

// The layout every hostile case runs in: the archive in its own folder, the destination
// below a root that must hold nothing else afterwards.
struct Sandbox {
  TempFolder archiveFolder;
  TempFolder root;
  // Members are initialised in declaration order, so the two folders must stay declared above the
  // paths built from them.
  fs::path help = root.Path() / "help";
  std::string archive = (archiveFolder.Path() / "help.zip").string();
  // The destination exists before a case's hook runs, so hooks can put files and links straight
  // into it.
  Sandbox() { fs::create_directories(help); }
  [[nodiscard]] std::string Help() const { return help.string() + "/"; }
};

// One row of the table. The two counts are compared with the unpack report, the path lists with
// the tree on disk; an entry that is refused adds to failed without making the archive itself
// count as unopened.
struct HostileCase {
  const char* what;
  std::vector<ZipEntrySpec> entries;
  std::function<void(Sandbox&)> before;                    // what the folder holds already
  std::vector<std::pair<std::string, std::string>> files;  // path below root -> content
  std::vector<std::string> absent;                         // paths below root
  int written;
  int failed;
};

std::vector<HostileCase> HostileCases() {
  const std::string big(3000, 'x');
  std::vector<HostileCase> cases;
  cases.push_back({"absolute names lose their leading separators",
                   {File("/x.txt", "x"), File("//y.txt", "y"), File("\\z.txt", "z")},
                   nullptr,
                   {{"help/x.txt", "x"}, {"help/y.txt", "y"}, {"help/z.txt", "z"}},
                   {},
                   3,
                   0});
  // The absent paths are relative to the root, so they show that evil and w.txt were not made
  // beside the help folder, only the first of them inside it.
  cases.push_back({"drive prefixes and backslashes become relative folders",
                   {File("C:x.txt", "1"), File("C:\\evil\\w.txt", "2"), File("a\\b\\c.txt", "3")},
                   nullptr,
                   {{"help/x.txt", "1"}, {"help/evil/w.txt", "2"}, {"help/a/b/c.txt", "3"}},
                   {"evil", "w.txt"},
                   3,
                   0});
  // A parent-folder part removes the part before it, or nothing at the top: a/../b.txt becomes
  // b.txt and ../y.txt becomes y.txt. For q/r/.. no file name is left, so that entry is the one
  // failure and q is not created.
  cases.push_back({"parent folders never climb out",
                   {File("a/../b.txt", "b"), File("../y.txt", "y"), File("..\\..\\v.txt", "v"),
                    File("q/r/..", "gone")},
                   nullptr,
                   {{"help/b.txt", "b"}, {"help/y.txt", "y"}, {"help/v.txt", "v"}},
                   {"y.txt", "v.txt", "help/q"},
                   3,
                   1});
  // Mode 0120777 marks a symbolic link, whose data would be the link's target. The entry counts as
  // failed, and the unpack goes on to ok.txt.
  cases.push_back({"symbolic-link entries are never created",
                   {UnixEntry("link", "/etc/passwd", 0120777), File("ok.txt", "ok")},
                   nullptr,
                   {{"help/ok.txt", "ok"}},
                   {"help/link"},
                   1,
                   1});
  // The two links are treated differently. One at the file's own name gives way to a regular file,
  // while one standing in for a parent folder makes the entry fail, hence one written and one
  // failed.
  cases.push_back({"a link already in the folder is replaced, not written through",
                   {File("file.txt", "inside"), File("HTML/index.html", "page")},
                   [](Sandbox& box) {
                     WriteFile(box.root.Path() / "outside.txt", "untouched");
                     fs::create_directories(box.root.Path() / "elsewhere");
                     fs::create_symlink(box.root.Path() / "outside.txt", box.help / "file.txt");
                     fs::create_directory_symlink(box.root.Path() / "elsewhere", box.help / "HTML");
                   },
                   {{"help/file.txt", "inside"}, {"outside.txt", "untouched"}},
                   {"elsewhere/index.html"},
                   1,
                   1});
  // The declared size of 8 matches the data and one flipped bit spoils the checksum, so the
  // checksum alone can refuse the entry. The old content must survive, which rules out writing
  // into the existing file before the check.
  cases.push_back({"a bad checksum leaves the previous file",
                   {RawEntry("bad.txt", "new data", 8, Crc32("new data") ^ 1)},
                   [](Sandbox& box) { WriteFile(box.help / "bad.txt", "old"); },
                   {{"help/bad.txt", "old"}},
                   {},
                   0,
                   1});
  {
    ZipEntrySpec locked = File("secret.txt", "plain");
    locked.flags = 0x0001;  // marked encrypted: the data is never taken as it stands
    cases.push_back({"encrypted entries are refused",
                     {locked, File("open.txt", "o")},
                     nullptr,
                     {{"help/open.txt", "o"}},
                     {"help/secret.txt"},
                     1,
                     1});
  }
  // Covers a wrong size in both directions: long.txt inflates to 3000 bytes and short.txt holds 3,
  // each against 10 declared. The checksums fit the real data, so only the size is at odds.
  cases.push_back({"data beyond the declared size is refused",
                   {RawEntry("long.txt", Deflate(big), 10, Crc32(big), 8),
                    RawEntry("short.txt", "abc", 10, Crc32("abc"))},
                   nullptr,
                   {},
                   {"help/long.txt", "help/short.txt"},
                   0,
                   2});
  cases.push_back({"huge declared sizes are refused before anything is read",
                   {RawEntry("huge.bin", "tiny", 5ull << 30, 0),
                    RawEntry("large.bin", "tiny", (64ull << 20) + 1, 0)},
                   nullptr,
                   {},
                   {"help/huge.bin", "help/large.bin"},
                   0,
                   2});
  cases.push_back({"read-only files are replaced",
                   {File("ro.txt", "new")},
                   [](Sandbox& box) {
                     // An ordinary user cannot open a file with owner-read permission alone for
                     // writing, so writing into it in place would fail.
                     WriteFile(box.help / "ro.txt", "old");
                     fs::permissions(box.help / "ro.txt", fs::perms::owner_read);
                   },
                   {{"help/ro.txt", "new"}},
                   {},
                   1,
                   0});
  cases.push_back({"an entry over a folder fails alone",
                   {File("taken", "file"), File("after.txt", "a")},
                   [](Sandbox& box) { fs::create_directories(box.help / "taken" / "x"); },
                   {{"help/after.txt", "a"}},
                   {},
                   1,
                   1});
  return cases;
}

// The archive is read from memory, or from its file when it is larger than the memory limit:
// every case runs both ways.
class HostileArchives : public testing::TestWithParam<uint64_t> {
 protected:
  ArchiveLimits Limits() const {
    ArchiveLimits limits;
    // Only the memory limit varies, the other limits keep their defaults. With 0 even the smallest
    // archive is over the limit and is read from its file.
    limits.inMemoryBytes = GetParam();
    return limits;
  }
};

TEST_P(HostileArchives, NothingLeavesTheFolderAndNothingIsHalfWritten) {
  for (HostileCase& row : HostileCases()) {
    SCOPED_TRACE(row.what);
    Sandbox box;
    // Rows with nullptr hold an empty function, and calling that would throw.
    if (row.before) row.before(box);
    ASSERT_TRUE(WriteZip(box.archive, row.entries));
    const UnpackReport report = UnpackHelp(box.archive, box.Help(), Limits());
    EXPECT_TRUE(report.opened);
    EXPECT_EQ(report.written, row.written);
    EXPECT_EQ(report.failed, row.failed);
    for (const auto& [path, content] : row.files) {
      // The placeholder text keeps a missing file distinct from an empty one.
      EXPECT_EQ(ReadFile(box.root.Path() / path).value_or("<missing>"), content) << path;
    }
    for (const std::string& path : row.absent) {
      // The status is taken without following links, so a dangling link at the path still counts
      // as present.
      EXPECT_FALSE(fs::exists(fs::symlink_status(box.root.Path() / path))) << path;
    }
    // Only what the case expects lies outside the help folder, and no temporary file is
    // left anywhere.
    for (const std::string& path : ListTree(box.root.Path())) {
      EXPECT_EQ(path.find(".calyxon-"), std::string::npos) << path;
      // A match at position 0 is a prefix test: it passes over the help folder and what lies in
      // it.
      if (path.rfind("help", 0) != 0) {
        EXPECT_TRUE(path == "outside.txt" || path.rfind("elsewhere", 0) == 0) << path;
      }
    }
    // Files written through the HTML link would land here. In the rows that never create this
    // folder the list is empty as well.
    EXPECT_TRUE(ListTree(box.root.Path() / "elsewhere").empty());
  }
}

TEST_P(HostileArchives, TruncatedArchiveIsNotAnArchive) {
  Sandbox box;
  ASSERT_TRUE(WriteZip(box.archive, {File("a.txt", std::string(5000, 'a')), File("b.txt", "b")}));
  // A zip file keeps its directory at the end, so cutting off the second half removes what a
  // reader starts from.
  fs::resize_file(box.archive, fs::file_size(box.archive) / 2);
  EXPECT_EQ(HelpArchive::Open(box.archive, box.Help(), Limits()), nullptr);
  const UnpackReport report = UnpackHelp(box.archive, box.Help(), Limits());
  EXPECT_FALSE(report.opened);
  EXPECT_TRUE(ListTree(box.help).empty());
  WriteFile(box.archive, "");
  EXPECT_FALSE(UnpackHelp(box.archive, box.Help(), Limits()).opened);
  // This is the signature of the end record without the fields that must follow it.
  WriteFile(box.archive, "PK\x05\x06");
  EXPECT_FALSE(UnpackHelp(box.archive, box.Help(), Limits()).opened);
}

TEST_P(HostileArchives, ExpansionLimitsEndTheEntryThenTheUnpack) {
  Sandbox box;
  const std::string zeros(2 << 20, '\0');  // 2 MiB that deflates to a few kilobytes
  // Two parts make 800 KiB, under the 1 MiB total; a third would make 1200 KiB. Since p1 and p2
  // are still written, the refused 2 MiB entry before them has not used up the total.
  const std::string part(400 << 10, 'p');
  ASSERT_TRUE(WriteZip(box.archive, {File("bomb.bin", zeros), File("p1", part), File("p2", part),
                                     File("p3", part), File("p4", part)}));
  ArchiveLimits limits = Limits();
  limits.entryBytes = 1 << 20;
  limits.totalBytes = 1 << 20;
  const UnpackReport report = UnpackHelp(box.archive, box.Help(), limits);
  EXPECT_EQ(report.written, 2);  // p1 and p2; p3 would pass the archive's limit
  EXPECT_EQ(report.failed, 2);   // the bomb, then p3 ends the unpack
  EXPECT_FALSE(fs::exists(box.help / "bomb.bin"));
  EXPECT_FALSE(fs::exists(box.help / "p3"));
  // Passing the total stops the unpack, so p4 is not tried and does not add to the failures;
  // passing the entry limit only skips that entry.
  EXPECT_FALSE(fs::exists(box.help / "p4"));
  EXPECT_EQ(fs::file_size(box.help / "p2"), part.size());
}

INSTANTIATE_TEST_SUITE_P(FromMemoryAndFromFile, HostileArchives,
                         testing::Values(ArchiveLimits{}.inMemoryBytes, uint64_t{0}));

TEST(HelpArchive, DescribesEntriesAndRefusesOtherIndexes) {
  Sandbox box;
  ZipEntrySpec folder = File("HTML/", "");
  folder.externalAttributes = 0x10;
  ZipEntrySpec page = File("HTML/index.html", "<html></html>");
  page.dosDateTime = DosDateTime(2021, 3, 4, 5, 6, 8);
  ASSERT_TRUE(WriteZip(box.archive, {folder, page, File("../up.txt", "u")}));
  auto archive = HelpArchive::Open(box.archive, box.Help());
  ASSERT_NE(archive, nullptr);

  ArchiveEntry entry;
  // Index -1 asks about the archive as a whole: the index field comes back as the number of
  // entries, here 3. Real entries run from 0 to 2, so 3 and -2 are refused.
  ASSERT_EQ(archive->GetEntry(-1, entry), ArchiveResult::Ok);
  EXPECT_EQ(entry.index, 3);
  EXPECT_EQ(archive->GetEntry(3, entry), ArchiveResult::BadIndex);
  EXPECT_EQ(archive->GetEntry(-2, entry), ArchiveResult::BadIndex);
  EXPECT_EQ(archive->ExtractEntry(3, "x"), ArchiveResult::BadIndex);

  ASSERT_EQ(archive->GetEntry(2, entry), ArchiveResult::Ok);
  // The cleaned name is the one to extract to; the stored name stays available as the archive has
  // it.
  EXPECT_EQ(entry.name, "up.txt");
  EXPECT_EQ(entry.storedName, "../up.txt");
  // Going back to an earlier entry starts over from the first.
  ASSERT_EQ(archive->GetEntry(1, entry), ArchiveResult::Ok);
  EXPECT_EQ(entry.name, "HTML/index.html");
  EXPECT_EQ(entry.uncompressedSize, 13u);
  EXPECT_EQ(entry.crc, Crc32("<html></html>"));
  EXPECT_EQ(entry.attributes, kAttributeArchive);
  EXPECT_EQ(entry.lastWrite, DosTimeToFileTime(page.dosDateTime));

  // A folder entry makes the folder and no file.
  ASSERT_EQ(archive->GetEntry(0, entry), ArchiveResult::Ok);
  EXPECT_TRUE(entry.IsDirectory());
  EXPECT_EQ(archive->ExtractEntry(0, entry.name), ArchiveResult::Ok);
  EXPECT_TRUE(fs::is_directory(box.help / "HTML"));
  EXPECT_TRUE(ListTree(box.help / "HTML").empty());

  // Targets are paths below the destination, never beside or above it.
  EXPECT_EQ(archive->ExtractEntry(1, "/tmp/index.html"), ArchiveResult::UnsafeName);
  // A target given by the caller is refused when it has a parent-folder part, unlike a stored
  // name, which is cleaned: entry 2 turned ../up.txt into up.txt.
  EXPECT_EQ(archive->ExtractEntry(1, "../index.html"), ArchiveResult::UnsafeName);
  EXPECT_EQ(archive->ExtractEntry(1, "HTML/index.html"), ArchiveResult::Ok);
  // The same entry can be written again, and under another name.
  EXPECT_EQ(archive->ExtractEntry(1, "copy.html"), ArchiveResult::Ok);
  EXPECT_EQ(ReadFile(box.help / "copy.html").value_or(""), "<html></html>");
  archive->Close();
  // Index 0 was valid until Close; afterwards it is refused like one out of range.
  EXPECT_EQ(archive->GetEntry(0, entry), ArchiveResult::BadIndex);
}

TEST(HelpArchive, WrittenFilesCarryTheEntrysTimesAndReadOnlyBit) {
  Sandbox box;
  ZipEntrySpec stamped = File("stamped.txt", "s");
  // The DOS time says 2001 while the UT block says 1973, so the check on the write time shows
  // which source was used.
  stamped.dosDateTime = DosDateTime(2001, 1, 1, 0, 0, 0);
  // UT block: write and access times.
  stamped.localExtra = std::string("\x55\x54\x09\x00\x03", 5) + std::string("\x00\xE1\xF5\x05", 4) +
                       std::string("\x10\x00\x00\x00", 4);
  ZipEntrySpec locked = File("locked.txt", "l");
  locked.externalAttributes = kAttributeArchive | kAttributeReadOnly;
  ASSERT_TRUE(WriteZip(box.archive, {stamped, locked}));
  const UnpackReport report = UnpackHelp(box.archive, box.Help());
  ASSERT_EQ(report.written, 2);

  struct stat info {};
  ASSERT_EQ(stat((box.help / "stamped.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, 100000000);  // from the UT block, not the DOS time
  EXPECT_EQ(info.st_atim.tv_sec, 16);
  EXPECT_NE(info.st_mode & S_IWUSR, 0u);
  ASSERT_EQ(stat((box.help / "locked.txt").c_str(), &info), 0);
  // The read-only attribute takes the write bit from owner, group and others alike.
  EXPECT_EQ(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH), 0u);
  // Without a UT block the DOS time decides. The expected value takes the same conversion
  // functions, so it does not depend on the machine's time zone setting.
  EXPECT_EQ(info.st_mtim.tv_sec, FileTimeToTimespec(DosTimeToFileTime(locked.dosDateTime)).tv_sec);
}

TEST(CreateDirectoryPath, MakesEveryMissingParent) {
  TempFolder folder;
  EXPECT_TRUE(CreateDirectoryPath(folder.Slash(), "a/b/c/"));
  EXPECT_TRUE(fs::is_directory(folder.Path() / "a/b/c"));
  // With an empty base the second argument is the whole path. The folders a and b exist from the
  // call before, which is no error.
  EXPECT_TRUE(CreateDirectoryPath({}, folder.Slash() + "a/b/d"));
  EXPECT_TRUE(fs::is_directory(folder.Path() / "a/b/d"));
  WriteFile(folder.Path() / "file", "f");
  // A regular file stands where a parent folder is needed, so the path cannot be made.
  EXPECT_FALSE(CreateDirectoryPath(folder.Slash(), "file/x"));
  EXPECT_FALSE(CreateDirectoryPath({}, {}));
}

}  // namespace
}  // namespace Calyxon::Help
