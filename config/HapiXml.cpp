/*
 * Reads and writes small XML files as a tree of elements, each holding a name, one text,
 * attributes and child elements. Loading reads the raw bytes, turns CR LF into LF chunk by chunk,
 * converts the whole to UTF-8 and parses it by recursive descent: one position and one element
 * count are passed by reference through the recursion, so each element resumes where the last one
 * ended. Saving runs the other way, building the full text in memory and converting it before the
 * file is touched.
 */
#include "config/HapiXml.h"

#include <climits>
#include <cstdio>

#include "platform/AnsiText.h"
#include "platform/AtomicFile.h"
#include "platform/SmallFile.h"

namespace Calyxon::Config {
namespace {

// Only a starting capacity; a longer document makes the string grow.
constexpr size_t kWriteReserve = 16384;
// This size affects the result, not just the speed: a NUL drops the rest of its own chunk only, so
// another size would move the point where such a file's text resumes.
constexpr size_t kReadChunk = 32768;

// Trimming knows space, CR and TAB; LF is not trimmed.
bool IsTrimSpace(char c) { return c == ' ' || c == '\r' || c == '\t'; }

// The trimmed views point into the caller's buffer and copy nothing, so they must not outlive it.
std::string_view TrimStart(std::string_view s) {
  while (!s.empty() && IsTrimSpace(s.front())) s.remove_prefix(1);
  return s;
}
std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && IsTrimSpace(s.back())) s.remove_suffix(1);
  return s;
}
std::string_view Trim(std::string_view s) { return TrimEnd(TrimStart(s)); }

}  // namespace

const char* XmlFileResultText(XmlFileResult result) {
  switch (result) {
    case XmlFileResult::kOk:
      return "ok";
    case XmlFileResult::kCannotOpen:
      return "cannot open file";
    case XmlFileResult::kNotRegularFile:
      return "not a regular file";
    case XmlFileResult::kTooLarge:
      return "file too large";
    case XmlFileResult::kReadFailed:
      return "read error";
    case XmlFileResult::kMalformed:
      return "malformed file";
  }
  // Reached only by a value outside the enumerators, which then reads as malformed.
  return "malformed file";
}

const HapiXml& HapiXml::ChildElements::At(size_t i) const {
  // An index past the end yields this shared element, which lives until the program ends, so the
  // returned reference does not dangle.
  static const HapiXml empty;
  return i < items_.size() ? items_[i] : empty;
}

HapiXml::HapiXml(std::string name, int value)
    : name_(std::move(name)), text_(std::to_string(value)) {}

void HapiXml::Clear() {
  name_.clear();
  text_.clear();
  // The cached end tag must go along with the name; an element parsed again under a new name would
  // otherwise search for its old end tag.
  closingTag_.clear();
  attributes_.clear();
  children_.Clear();
}

void HapiXml::SetAttribute(const std::string& name, int value) {
  attributes_.emplace(name, std::to_string(value));
}

bool HapiXml::HasAttribute(const std::string& name) const { return attributes_.count(name) != 0; }

// A missing attribute reads as 0, just like one holding "0"; HasAttribute tells them apart.
int HapiXml::GetIntAttribute(const std::string& name) const {
  auto it = attributes_.find(name);
  return it == attributes_.end() ? 0 : ParseInt(it->second);
}

int HapiXml::GetIntText() const { return ParseInt(text_); }

int HapiXml::ParseInt(std::string_view text) {
  size_t i = 0;
  // Leading white space as the C library sees it.
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping in the loop keeps value from overflowing however many digits follow. The cap is one
    // above INT_MAX so that "-2147483648" still comes out exactly; a positive 2147483648 is cut to
    // INT_MAX below. Reading stops at the first non-digit, so "12ab" gives 12 and "ab" gives 0.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Built on first use and kept, because ParseContent asks for it at every tag it meets. Although
// const, the first call writes to the element.
const std::string& HapiXml::ClosingTag() const {
  if (closingTag_.empty()) closingTag_ = "</" + name_ + ">";
  return closingTag_;
}

void HapiXml::Write(std::string& out) const {
  // An element without a name writes nothing, and its children are dropped with it.
  if (name_.empty()) return;
  out += '<';
  out += name_;
  for (const auto& [key, value] : attributes_) {
    out += ' ';
    out += key;
    out += "=\"";
    out += value;
    out += '"';
  }
  if (children_.Count() == 0 && text_.empty()) {
    out += "/>";
    return;
  }
  out += '>';
  // Text goes out ahead of all children, wherever it stood when read: <a>x<b/>y</a> is written
  // back as <a>x y<b/></a>.
  out += text_;
  for (const HapiXml& child : children_) child.Write(out);
  out += ClosingTag();
}

bool HapiXml::Parse(std::string_view text) {
  size_t pos = 0;
  size_t elements = 0;
  // Parsing ends with the root element; whatever follows it is not looked at.
  return ParseAt(text, pos, 0, elements);
}

bool HapiXml::ParseAt(std::string_view s, size_t& pos, int depth, size_t& elements) {
  Clear();
  // The root has depth 0, so depths up to kMaxXmlDepth - 1 pass, which bounds the recursion. The
  // element count covers the whole document, not one branch.
  if (depth >= kMaxXmlDepth || ++elements > kMaxXmlElements) return false;
  // Declarations, processing instructions and comments before the element are
  // skipped (a loop, so that a file of a million comments needs no deep stack).
  for (;;) {
    const size_t open = s.find('<', pos);
    if (open == std::string_view::npos) return false;
    const size_t close = s.find('>', open + 1);
    if (close == std::string_view::npos) return false;
    std::string_view tag = s.substr(open + 1, close - open - 1);
    // Moved past the tag before any branch, so that a skipped declaration is not found again and a
    // self-closing element leaves its parent at the right place.
    pos = close + 1;
    if (!tag.empty() && (tag.front() == '?' || tag.front() == '!')) continue;
    if (!tag.empty() && tag.back() == '/') {
      tag.remove_suffix(1);
      return ParseTag(tag);
    }
    return ParseTag(tag) && ParseContent(s, pos, depth, elements);
  }
}

bool HapiXml::ParseTag(std::string_view tag) {
  tag = Trim(tag);
  const size_t space = tag.find(' ');
  if (space == std::string_view::npos) {
    name_ = std::string(tag);
    return true;
  }
  name_ = std::string(tag.substr(0, space));
  std::string_view rest = TrimStart(tag.substr(space + 1));
  while (!rest.empty()) {
    const size_t equals = rest.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view key = TrimEnd(rest.substr(0, equals));
    // Values are cut at their quotes, not at spaces, so id="7" name="x y" gives 7 and then "x y".
    // A missing equals sign or quote fails the whole parse.
    const size_t quote = rest.find('"');
    if (quote == std::string_view::npos) return false;
    const size_t endQuote = rest.find('"', quote + 1);
    if (endQuote == std::string_view::npos) return false;
    attributes_.emplace(std::string(key),
                        std::string(rest.substr(quote + 1, endQuote - quote - 1)));
    rest = Trim(rest.substr(endQuote + 1));
  }
  return true;
}

bool HapiXml::ParseContent(std::string_view s, size_t& pos, int depth, size_t& elements) {
  for (;;) {
    while (pos < s.size() && IsTrimSpace(s[pos])) ++pos;
    const size_t open = s.find('<', pos);
    if (open == std::string_view::npos) return false;
    if (open > pos) {
      // Pieces of text separated by children are joined with one space: "x", a child, then "y"
      // becomes "x y".
      if (!text_.empty()) text_ += ' ';
      text_.append(s.substr(pos, open - pos));
      text_.erase(TrimEnd(text_).size());
    }
    const size_t close = s.find('>', open);
    if (close == std::string_view::npos) return false;
    const std::string_view tag = s.substr(open, close - open + 1);
    if (tag.find(ClosingTag()) != std::string_view::npos) {
      pos = close + 1;
      return true;
    }
    HapiXml child;
    pos = open;
    if (!child.ParseAt(s, pos, depth + 1, elements)) return false;
    // A child is added only once it has parsed completely; siblings read before a failing one stay
    // in the tree.
    children_.Add(std::move(child));
  }
}

bool HapiXml::SaveFile(const std::string& path, const HapiXml& root) {
  std::string text;
  text.reserve(kWriteReserve);
  text += kXmlDeclaration;
  root.Write(text);
  // The file holds the 8-bit text its declaration promises, as the Windows panels write
  // it; a text with a character that has no 8-bit form is not written at all.
  const Calyxon::Platform::AnsiConversion ansi = Calyxon::Platform::Utf8ToAnsi(text);
  if (!ansi.Ok()) return false;
  return Calyxon::Platform::WriteFileAtomically(path, ansi.ansi);
}

bool HapiXml::LoadFile(const std::string& path, HapiXml& root) {
  return LoadFileResult(path, root) == XmlFileResult::kOk;
}

// A read failure leaves root as it was, but a malformed file does not: Parse clears root first and
// fills it in place, so root may then hold part of the tree.
XmlFileResult HapiXml::LoadFileResult(const std::string& path, HapiXml& root) {
  std::string raw;
  switch (Calyxon::Platform::ReadSmallFile(path, kMaxXmlFileSize, &raw)) {
    case Calyxon::Platform::SmallFileResult::kOk:
      break;
    case Calyxon::Platform::SmallFileResult::kCannotOpen:
      return XmlFileResult::kCannotOpen;
    case Calyxon::Platform::SmallFileResult::kNotRegularFile:
      return XmlFileResult::kNotRegularFile;
    case Calyxon::Platform::SmallFileResult::kTooLarge:
      return XmlFileResult::kTooLarge;
    case Calyxon::Platform::SmallFileResult::kReadFailed:
      return XmlFileResult::kReadFailed;
  }
  std::string text;
  text.reserve(raw.size());
  bool pendingCr = false;  // a CR that ended the previous chunk
  for (size_t start = 0; start < raw.size(); start += kReadChunk) {
    const std::string_view chunk = std::string_view(raw).substr(start, kReadChunk);
    const size_t n = chunk.size();
    // Text mode: a CR LF pair reads as LF.
    std::string converted;
    converted.reserve(n + 1);
    size_t i = 0;
    if (pendingCr) {
      // The CR held back from the previous chunk is put out only if no LF follows, so a pair split
      // across two chunks still reads as one LF.
      if (chunk[0] != '\n') converted += '\r';
      pendingCr = false;
    }
    for (; i < n; ++i) {
      if (chunk[i] == '\r') {
        if (i + 1 == n) {
          pendingCr = true;
          break;
        }
        // Only the CR is skipped; the LF is copied on the next round.
        if (chunk[i + 1] == '\n') continue;
      }
      converted += chunk[i];
    }
    // Each chunk counts up to its first NUL.
    if (const size_t nul = converted.find('\0'); nul != std::string::npos) converted.resize(nul);
    text += converted;
  }
  if (pendingCr) text += '\r';
  // Every byte of the file's 8-bit text has its character; inside, text is UTF-8.
  return root.Parse(Calyxon::Platform::AnsiToUtf8(text)) ? XmlFileResult::kOk
                                                         : XmlFileResult::kMalformed;
}

}  // namespace Calyxon::Config
