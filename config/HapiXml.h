// HapiXml: the program's small XML element. Every file the program keeps (unit
// configuration files, program settings, window position) is a tree of these, written
// as one line after the XML declaration and read back by a forgiving parser. It knows
// the subset those files use: elements, attributes in double quotes and integer text;
// it neither escapes nor unescapes characters.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Calyxon::Config {

// Nesting deeper than this is refused as a malformed file: no file the program writes
// comes near it, and it keeps a hostile file from exhausting the stack.
inline constexpr int kMaxXmlDepth = 256;
// The program's files are a few kilobytes. A file larger than this, or with more
// elements, is refused before it can cost much time or memory.
inline constexpr size_t kMaxXmlFileSize = 1024 * 1024;
inline constexpr size_t kMaxXmlElements = 16384;

// Why a file did or did not load.
enum class XmlFileResult {
  kOk,
  kCannotOpen,
  kNotRegularFile,
  kTooLarge,
  kReadFailed,
  kMalformed,
};
// "file too large", "not a regular file", ... for tools and messages.
[[nodiscard]] const char* XmlFileResultText(XmlFileResult result);

inline constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

class HapiXml {
 public:
  class ChildElements {
   public:
    ChildElements() = default;
    ChildElements(const ChildElements&) = default;
    ChildElements& operator=(const ChildElements&) = default;
    // Moves keep a growing list from copying every subtree when it reallocates.
    ChildElements(ChildElements&&) noexcept = default;
    ChildElements& operator=(ChildElements&&) noexcept = default;
    virtual ~ChildElements() = default;
    [[nodiscard]] size_t Count() const { return items_.size(); }
    // Child i, or one shared empty element when i is past the end.
    [[nodiscard]] const HapiXml& At(size_t i) const;
    void Add(const HapiXml& element) { items_.push_back(element); }
    void Add(HapiXml&& element) { items_.push_back(std::move(element)); }
    void Clear() { items_.clear(); }
    [[nodiscard]] auto begin() const { return items_.begin(); }
    [[nodiscard]] auto end() const { return items_.end(); }

   private:
    std::vector<HapiXml> items_;
  };

  HapiXml() = default;
  explicit HapiXml(std::string name) : name_(std::move(name)) {}
  HapiXml(std::string name, int value);
  HapiXml(const HapiXml&) = default;
  HapiXml& operator=(const HapiXml&) = default;
  HapiXml(HapiXml&&) noexcept = default;
  HapiXml& operator=(HapiXml&&) noexcept = default;
  virtual ~HapiXml() = default;

  void Clear();
  // Inserts name = decimal value; a name already present keeps its old value.
  void SetAttribute(const std::string& name, int value);
  [[nodiscard]] int GetIntAttribute(const std::string& name) const;
  [[nodiscard]] bool HasAttribute(const std::string& name) const;
  [[nodiscard]] int GetIntText() const;
  [[nodiscard]] bool HasName(std::string_view name) const { return name_ == name; }

  void AddChild(const HapiXml& element) { children_.Add(element); }
  void AddValueChild(const std::string& name, int value) { children_.Add(HapiXml(name, value)); }
  void AddFlagChild(const std::string& name) { children_.Add(HapiXml(name)); }

  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  [[nodiscard]] const ChildElements& Children() const { return children_; }
  [[nodiscard]] const std::map<std::string, std::string>& Attributes() const { return attributes_; }

  // Appends the element's one-line text form.
  void Write(std::string& out) const;
  // Replaces this element by the first element of the text. False for a malformed
  // text, or one of more than kMaxXmlElements elements (the element may then be partly
  // filled).
  [[nodiscard]] bool Parse(std::string_view text);

  // Writes the declaration and the root (atomically: the old file survives a failure).
  // The tree's UTF-8 is written as the Windows-1252 bytes the declaration announces (the
  // code page that Windows panels fill ISO-8859-1 files with); false, with nothing
  // written, when a text holds a character that has no 8-bit form.
  [[nodiscard]] static bool SaveFile(const std::string& path, const HapiXml& root);
  // Reads a regular file of at most kMaxXmlFileSize bytes as 8-bit text (CR LF as LF,
  // each 32 KiB chunk cut at its first NUL; Latin-1 and Windows-1252 bytes alike become
  // UTF-8) and parses it. Never blocks on a FIFO or device.
  [[nodiscard]] static bool LoadFile(const std::string& path, HapiXml& root);
  [[nodiscard]] static XmlFileResult LoadFileResult(const std::string& path, HapiXml& root);

  // The C library's string-to-integer rule, with out-of-range values clamped.
  [[nodiscard]] static int ParseInt(std::string_view text);

 private:
  bool ParseAt(std::string_view text, size_t& pos, int depth, size_t& elements);
  bool ParseTag(std::string_view tag);
  bool ParseContent(std::string_view text, size_t& pos, int depth, size_t& elements);
  const std::string& ClosingTag() const;

  std::string name_;
  std::string text_;
  mutable std::string closingTag_;
  std::map<std::string, std::string> attributes_;
  ChildElements children_;
};

}  // namespace Calyxon::Config
