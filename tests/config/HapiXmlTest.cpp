// The element model, its one-line writer, the forgiving parser and the file functions.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <filesystem>

#include "TempDir.h"
#include "config/HapiXml.h"

namespace Calyxon::Config {
namespace {

std::string Written(const HapiXml& e) {
  std::string out;
  e.Write(out);
  return out;
}

TEST(HapiXmlWrite, WritesOneLineInAttributeOrder) {
  HapiXml empty("n");
  EXPECT_EQ(Written(empty), "<n/>");
  EXPECT_EQ(Written(HapiXml("n", 0)), "<n>0</n>");
  EXPECT_EQ(Written(HapiXml()), "");

  HapiXml mix("mix");
  mix.SetAttribute("p", 2);
  mix.SetAttribute("o", 1);
  mix.SetAttribute("o", 9);  // a name already present keeps its value
  mix.AddValueChild("g", -256);
  mix.AddFlagChild("m");
  HapiXml nameless;
  nameless.AddFlagChild("lost");
  mix.AddChild(nameless);  // an element without a name is not written, nor its children
  EXPECT_EQ(Written(mix), "<mix o=\"1\" p=\"2\"><g>-256</g><m/></mix>");
}

TEST(HapiXmlParse, ReadsElementsTextAndAttributes) {
  HapiXml a;
  ASSERT_TRUE(a.Parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a><b>7</b></a>"));
  EXPECT_TRUE(a.HasName("a"));
  ASSERT_EQ(a.Children().Count(), 1u);
  EXPECT_TRUE(a.Children().At(0).HasName("b"));
  EXPECT_EQ(a.Children().At(0).GetIntText(), 7);

  HapiXml mixed;
  ASSERT_TRUE(mixed.Parse("<a>x<b/>y</a>"));
  EXPECT_EQ(mixed.Text(), "x y");
  EXPECT_EQ(mixed.Children().Count(), 1u);

  HapiXml attributes;
  ASSERT_TRUE(attributes.Parse("<!-- c --><mix  o = \"3\"   i=\"-2\" ><S>1</S></mix>"));
  EXPECT_EQ(attributes.GetIntAttribute("o"), 3);
  EXPECT_EQ(attributes.GetIntAttribute("i"), -2);
  EXPECT_EQ(attributes.GetIntAttribute("absent"), 0);
}

TEST(HapiXmlParse, RefusesMalformedText) {
  const char* bad[] = {
      "",                // no element
      "no tags at all",  //
      "<a",              // tag never closed
      "<a x=\"1>",       // attribute without its closing quote
      "<a x></a>",       // attribute without equals sign
      "<a><b>1</b>",     // element never closed
  };
  for (const char* text : bad) {
    HapiXml e;
    EXPECT_FALSE(e.Parse(text)) << text;
  }
}

TEST(HapiXmlParse, RefusesNestingBeyondItsLimitWithoutExhaustingTheStack) {
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>";
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
  };
  HapiXml e;
  EXPECT_TRUE(e.Parse(nested(kMaxXmlDepth)));
  EXPECT_FALSE(e.Parse(nested(kMaxXmlDepth + 1)));
  EXPECT_FALSE(e.Parse(nested(300000)));
  // A long run of comments before the element is no deeper than one.
  std::string comments;
  for (int i = 0; i < 200000; ++i) comments += "<!---->";
  EXPECT_TRUE(e.Parse(comments + "<a/>"));
}

TEST(HapiXml, ChildAtPastTheEndIsTheSharedEmptyElement) {
  HapiXml e;
  ASSERT_TRUE(e.Parse("<r><a/><b/><c/></r>"));
  const HapiXml& past = e.Children().At(5);
  EXPECT_TRUE(past.Name().empty());
  EXPECT_EQ(&past, &e.Children().At(99));
}

TEST(HapiXml, IntegerTextFollowsTheCRuleAndClampsOverflow) {
  const struct {
    const char* text;
    int value;
  } rows[] = {
      {" 12", 12},
      {"x", 0},
      {"", 0},
      {"-7z", -7},
      {"+5", 5},
      {"\n\t 3", 3},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
  };
  for (const auto& row : rows) EXPECT_EQ(HapiXml::ParseInt(row.text), row.value) << row.text;
}

TEST(HapiXmlFile, SavesDeclarationAndRootAndLoadsThemBack) {
  Testing::TempDir dir;
  HapiXml root("Devices");
  root.AddValueChild("FpMeters", 1);
  const std::string path = dir.File("settings.xml");
  ASSERT_TRUE(HapiXml::SaveFile(path, root));
  EXPECT_EQ(
      Testing::TempDir::Read(path),
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Devices><FpMeters>1</FpMeters></Devices>");
  HapiXml loaded;
  ASSERT_TRUE(HapiXml::LoadFile(path, loaded));
  EXPECT_EQ(loaded.Children().At(0).GetIntText(), 1);
  EXPECT_FALSE(HapiXml::LoadFile(dir.File("missing.xml"), loaded));
}

TEST(HapiXmlFile, FilesHoldWindows1252TextAndTheTreeHoldsUtf8) {
  Testing::TempDir dir;
  const std::string path = dir.File("names.xml");
  // As a Windows panel writes it: Latin-1 letters, and the code page's euro sign.
  Testing::TempDir::Write(path,
                          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                          "<Calyxon n=\"B\xFChne\"><Name>Caf\xE9 \x80</Name></Calyxon>");
  HapiXml loaded;
  ASSERT_TRUE(HapiXml::LoadFile(path, loaded));
  EXPECT_EQ(loaded.Attributes().at("n"), "B\u00FChne");
  EXPECT_EQ(loaded.Children().At(0).Text(), "Caf\u00E9 \u20AC");

  HapiXml root("Calyxon");
  HapiXml name("Name");
  name.SetText("M\u00FCller \u20AC");
  root.AddChild(name);
  ASSERT_TRUE(HapiXml::SaveFile(path, root));
  EXPECT_EQ(Testing::TempDir::Read(path),
            std::string(kXmlDeclaration) + "<Calyxon><Name>M\xFCller \x80</Name></Calyxon>");

  // A character with no 8-bit form is not written as a stand-in: the file stays as it was.
  name.SetText("Stra\u0101e");
  HapiXml other("Calyxon");
  other.AddChild(name);
  EXPECT_FALSE(HapiXml::SaveFile(path, other));
  EXPECT_EQ(Testing::TempDir::Read(path),
            std::string(kXmlDeclaration) + "<Calyxon><Name>M\xFCller \x80</Name></Calyxon>");
}

TEST(HapiXmlFile, ReadsCrLfAsLfAndCutsAChunkAtItsFirstNul) {
  Testing::TempDir dir;
  const std::string path = dir.File("f.xml");
  Testing::TempDir::Write(path, "<a>\r\n<b>1</b>\r\n</a>");
  HapiXml e;
  ASSERT_TRUE(HapiXml::LoadFile(path, e));
  EXPECT_EQ(e.Children().At(0).GetIntText(), 1);

  // Everything after a NUL in the first 32 KiB chunk is dropped, so the element
  // closes only in the second chunk.
  std::string text = "<a><b>2</b>";
  text += '\0';
  text += "<c>garbage</c>";
  text.resize(32768, 'x');
  text += "</a>";
  Testing::TempDir::Write(path, text);
  ASSERT_TRUE(HapiXml::LoadFile(path, e));
  EXPECT_EQ(e.Children().Count(), 1u);
  EXPECT_EQ(e.Text(), "");
}

TEST(HapiXmlFile, FailedWriteLeavesTheOldFileAsItWas) {
  Testing::TempDir dir;
  const std::string path = dir.File("keep.xml");
  ASSERT_TRUE(HapiXml::SaveFile(path, HapiXml("Old", 1)));
  const std::string before = Testing::TempDir::Read(path);

  // A full disk, as far as this process can tell: writes beyond 64 bytes fail.
  HapiXml big("New");
  for (int i = 0; i < 100; ++i) big.AddValueChild("value", i);
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool written = HapiXml::SaveFile(path, big);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_DFL);

  EXPECT_FALSE(written);
  EXPECT_EQ(Testing::TempDir::Read(path), before);
  EXPECT_FALSE(HapiXml::SaveFile(dir.File("no/such/folder.xml"), big));
  size_t files = 0;  // no temporary file is left behind
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    ++files;
  EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace Calyxon::Config
