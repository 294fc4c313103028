// Loading files that are not what the program writes: too large, too many elements,
// not regular files (a FIFO without a writer, a device, a link to a device, a folder),
// binary, truncated and deeply nested. Each is refused with its own result, at once,
// and leaves the element it was loaded into empty.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "config/HapiXml.h"

namespace Calyxon::Config {
namespace {

using Testing::TempDir;

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(HapiXmlInput, RefusesWhatIsNotASmallWellFormedRegularFile) {
  TempDir dir;
  const std::string good =
      std::string(kXmlDeclaration) + "<CalyxonUnit><Adat>1</Adat></CalyxonUnit>";
  TempDir::Write(dir.File("good.xml"), good);
  // Just over the limit, though every byte is a well-formed element.
  TempDir::Write(dir.File("large.xml"), "<r>" + Repeat("<a/>", kMaxXmlFileSize / 4) + "</r>");
  TempDir::Write(dir.File("many.xml"), "<r>" + Repeat("<a/>", kMaxXmlElements) + "</r>");
  TempDir::Write(dir.File("binary.xml"), std::string("\x00\xff<\x01>\x7f\x00</", 9) + "\xfe\xfd");
  TempDir::Write(dir.File("truncated.xml"), good.substr(0, good.size() - 8));
  TempDir::Write(dir.File("deep.xml"), Repeat("<a>", 100000));
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.File("zero-link.xml"));
  std::filesystem::create_directory(dir.File("folder.xml"));

  const struct {
    std::string path;
    XmlFileResult result;
  } rows[] = {
      {dir.File("good.xml"), XmlFileResult::kOk},
      {dir.File("large.xml"), XmlFileResult::kTooLarge},
      {dir.File("many.xml"), XmlFileResult::kMalformed},
      {dir.File("fifo"), XmlFileResult::kNotRegularFile},
      {"/dev/zero", XmlFileResult::kNotRegularFile},
      {dir.File("zero-link.xml"), XmlFileResult::kNotRegularFile},
      {dir.File("folder.xml"), XmlFileResult::kNotRegularFile},
      {dir.File("binary.xml"), XmlFileResult::kMalformed},
      {dir.File("truncated.xml"), XmlFileResult::kMalformed},
      {dir.File("deep.xml"), XmlFileResult::kMalformed},
      {dir.File("missing.xml"), XmlFileResult::kCannotOpen},
  };
  for (const auto& row : rows) {
    HapiXml root;
    EXPECT_EQ(HapiXml::LoadFileResult(row.path, root), row.result) << row.path;
    EXPECT_EQ(HapiXml::LoadFile(row.path, root), row.result == XmlFileResult::kOk) << row.path;
    if (row.result != XmlFileResult::kOk && row.result != XmlFileResult::kMalformed) {
      EXPECT_TRUE(root.Name().empty()) << row.path;
    }
  }
  EXPECT_STREQ(XmlFileResultText(XmlFileResult::kTooLarge), "file too large");
}

TEST(HapiXmlInput, AFileAtTheLimitStillLoads) {
  TempDir dir;
  const std::string head = "<r>";
  const std::string tail = "</r>";
  const std::string text =
      head + std::string(kMaxXmlFileSize - head.size() - tail.size(), ' ') + tail;
  ASSERT_EQ(text.size(), kMaxXmlFileSize);
  TempDir::Write(dir.File("edge.xml"), text);
  HapiXml root;
  EXPECT_EQ(HapiXml::LoadFileResult(dir.File("edge.xml"), root), XmlFileResult::kOk);
  EXPECT_TRUE(root.HasName("r"));
}

}  // namespace
}  // namespace Calyxon::Config
