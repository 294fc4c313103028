// The manual as built: help.zip unpacks whole through the help layer, every local link and
// picture resolves inside the archive, nothing is fetched from elsewhere, and every control
// of the panel is named on its page as its tooltip names it.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "gui/view/ControlTable.h"
#include "help/HelpArchive.h"
#include "help/HelpCommand.h"
#include "res/ResourceIds.h"
#include "res/Strings.h"

namespace Calyxon::Help {
namespace {

namespace fs = std::filesystem;

struct Manual {
  Test::TempFolder folder;
  std::set<std::string> entries;  // every file name in the archive
  UnpackReport report;

  Manual() {
    auto archive = HelpArchive::Open(CALYXON_HELP_ZIP, folder.Slash());
    if (archive) {
      ArchiveEntry entry;
      for (int i = 0; i < archive->EntryCount(); ++i) {
        if (archive->GetEntry(i, entry) == ArchiveResult::Ok && !entry.IsDirectory()) {
          entries.insert(entry.name);
        }
      }
    }
    report = UnpackHelp(CALYXON_HELP_ZIP, folder.Slash());
  }
  [[nodiscard]] std::string Read(const std::string& name) const {
    return Test::ReadFile(folder.Path() / name).value_or("");
  }
  [[nodiscard]] std::vector<std::string> Pages() const {
    std::vector<std::string> pages;
    for (const std::string& name : entries) {
      if (name.ends_with(".html") || name.ends_with(".htm")) pages.push_back(name);
    }
    return pages;
  }
};

const Manual& TheManual() {
  static const Manual manual;
  return manual;
}

// The page's text as a reader sees it: tags dropped, entities decoded, blanks collapsed.
std::string VisibleText(const std::string& html) {
  std::string text = std::regex_replace(html, std::regex("<[^>]*>"), " ");
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"},    {"&gt;", ">"},    {"&quot;", "\""},    {"&nbsp;", " "}, {"&ndash;", "-"},
      {"&minus;", "-"}, {"&rarr;", "->"}, {"&hellip;", "..."}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities) {
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;) {
      text.replace(at, std::string_view(entity).size(), character);
    }
  }
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

std::set<std::string> Ids(const std::string& html) {
  std::set<std::string> ids;
  static const std::regex kId("\\sid=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kId); it != std::sregex_iterator();
       ++it) {
    ids.insert((*it)[1]);
  }
  return ids;
}

// "a/b/../c.html" relative to the page's folder, made plain; empty when it climbs out.
std::string Resolve(const std::string& page, const std::string& link) {
  std::vector<std::string> parts;
  std::string path = fs::path(page).parent_path().generic_string();
  path = path.empty() ? link : path + "/" + link;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return {};
      parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
  std::string resolved;
  for (const std::string& part : parts) resolved += (resolved.empty() ? "" : "/") + part;
  return resolved;
}

TEST(Manual, UnpacksWholeWithItsStartPageAndMarker) {
  const Manual& manual = TheManual();
  ASSERT_TRUE(manual.report.opened) << CALYXON_HELP_ZIP;
  EXPECT_EQ(manual.report.failed, 0);
  EXPECT_TRUE(manual.report.markerWritten);
  EXPECT_TRUE(manual.entries.contains(std::string(kStartPageName)));
  EXPECT_TRUE(HelpCopyIsCurrent(manual.folder.Slash()));
  for (const std::string& name : manual.entries) {
    EXPECT_TRUE(fs::is_regular_file(manual.folder.Path() / name)) << name;
  }
}

TEST(Manual, EveryLinkAndPictureResolvesInsideTheArchive) {
  const Manual& manual = TheManual();
  ASSERT_FALSE(manual.Pages().empty());
  static const std::regex kLink("(?:href|src)\\s*=\\s*\"([^\"]*)\"|url\\(\\s*['\"]?([^'\")]*)");
  int links = 0;
  std::vector<std::string> sources = manual.Pages();
  for (const std::string& name : manual.entries) {
    if (name.ends_with(".css")) sources.push_back(name);
  }
  for (const std::string& page : sources) {
    const std::string html = manual.Read(page);
    EXPECT_EQ(html.find("<script"), std::string::npos) << page;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), kLink);
         it != std::sregex_iterator(); ++it) {
      const std::string link = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
      SCOPED_TRACE(page + " -> " + link);
      ++links;
      // Local files only: no scheme, no host.
      ASSERT_FALSE(link.empty());
      EXPECT_EQ(link.find(':'), std::string::npos);
      EXPECT_NE(link.rfind("//", 0), 0u);
      const std::size_t hash = link.find('#');
      const std::string file = link.substr(0, hash);
      const std::string target = file.empty() ? page : Resolve(page, file);
      ASSERT_TRUE(manual.entries.contains(target)) << target;
      if (hash != std::string::npos) {
        EXPECT_TRUE(Ids(manual.Read(target)).contains(link.substr(hash + 1)));
      }
    }
  }
  EXPECT_GT(links, 100);
}

// The manual page that describes the controls of each part of the view.
const char* PageFile(GUI::ControlPage page) {
  switch (page) {
    case GUI::ControlPage::Header:
      return "HTML/header.html";
    case GUI::ControlPage::Input:
      return "HTML/inputs.html";
    case GUI::ControlPage::Output:
      return "HTML/outputs.html";
    case GUI::ControlPage::Mix:
      return "HTML/mixes.html";
    case GUI::ControlPage::Adat:
      return "HTML/adat.html";
  }
  return "";
}

// Each page with the tooltip strings of its controls: every control of the view's table
// with a tooltip, the page tabs, and the tooltips that the layouts give as they arrange a
// page (the mix strips, the bit-depth descriptions) and the diagram tab's page.
std::map<std::string, std::set<int>> ControlsByPage() {
  std::map<std::string, std::set<int>> pages;
  for (const GUI::ControlRow& control : GUI::ControlTable()) {
    if (control.tip.stringId != 0) pages[PageFile(control.page)].insert(control.tip.stringId);
  }
  for (const GUI::PageSpec& page : GUI::PageTable()) pages["HTML/header.html"].insert(page.tabTip);
  pages["HTML/mixes.html"].insert({155, 156, 179, 201, 202, 203, 204, 205});
  pages["HTML/outputs.html"].insert(
      {Res::kStrDescribe24Bit, Res::kStrDescribe16Bit, Res::kStrDescribeKrv1});
  pages["HTML/adat.html"].insert(184);
  pages["HTML/diagram.html"].insert(111);
  return pages;
}

// A tooltip as a pattern: its "%s" stands for a channel or pair name, its "%d" for a number.
std::regex TooltipPattern(const std::string& tooltip) {
  static const std::regex kSpecial("[.^$|()\\[\\]{}*+?\\\\]");
  std::string pattern = std::regex_replace(tooltip, kSpecial, "\\$&");
  pattern = std::regex_replace(pattern, std::regex("%s"), "[A-Za-z]+[0-9/]+");
  pattern = std::regex_replace(pattern, std::regex("%d"), "[0-9]+");
  return std::regex(pattern);
}

TEST(Manual, EveryControlIsNamedOnItsPageAsItsTooltipNamesIt) {
  const Manual& manual = TheManual();
  std::set<int> covered;
  const std::map<std::string, std::set<int>> pages = ControlsByPage();
  ASSERT_EQ(pages.size(), 6u);
  for (const auto& [page, ids] : pages) {
    const std::string text = VisibleText(manual.Read(page));
    ASSERT_FALSE(text.empty()) << page;
    for (const int id : ids) {
      const std::string tooltip = Res::String(id).toStdString();
      ASSERT_FALSE(tooltip.empty()) << id;
      EXPECT_TRUE(std::regex_search(text, TooltipPattern(tooltip)))
          << page << " does not name \"" << tooltip << "\"";
      covered.insert(id);
    }
  }
  // Every tooltip of the string table belongs to some page.
  EXPECT_GT(covered.size(), 60u);
  for (const int id : Res::StringIds()) {
    if (id >= 102 && id <= 215 && id != Res::kStrWindowTitle && id != Res::kStrCannotConnect &&
        id != Res::kStrAlwaysOnTop) {
      EXPECT_TRUE(covered.contains(id)) << "tooltip " << id << " is on no page";
    }
  }
}

TEST(Manual, AutomationReferenceListsEveryMember) {
  const std::string page = TheManual().Read("HTML/automation.html");
  const std::set<std::string> ids = Ids(page);
  for (const char* member : {"Samplerate", "AI_MicGain", "MixInputBalance", "EncoderDown"}) {
    EXPECT_TRUE(ids.contains(member)) << member;
  }
  const std::string text = VisibleText(page);
  EXPECT_TRUE(
      std::regex_search(text, std::regex("SetAI_MicGain\\( ?channel int32, value int32\\)")));
  EXPECT_TRUE(std::regex_search(text, std::regex("GetLevel\\( ?levelChannel int32\\) -> uint16")));
  EXPECT_EQ(page.find("<!-- MEMBERS -->"), std::string::npos);
}

}  // namespace
}  // namespace Calyxon::Help
