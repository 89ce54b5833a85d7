#pragma once
// Sectioned key-value settings files ("INI"), with the rules the program's
// settings rely on:
//  - section and key names compare without regard to ASCII letter case;
//    blanks around names and values are ignored;
//  - reading a missing file, section or key yields the caller's default and
//    never creates anything;
//  - writing replaces the value of the existing line in place, or appends the
//    key at the end of its section, or appends the section at the end of the
//    file, or creates the file; every other line stays byte for byte;
//  - lines end with CR LF (a lone LF is accepted on reading);
//  - text values are at most 255 bytes as stored; integers are a signed
//    decimal prefix ("2.7" → 2, "abc" → 0); decimals are a floating-point
//    prefix (empty or non-numeric → 0);
//  - the file is GBK; the program works in UTF-8. A stored value that is not
//    valid GBK is returned as its bytes.
// Writes go to a temporary file in the same folder that is renamed over the
// old one, so a crash never leaves half a file; the writers of one folder
// take turns under an exclusive lock on it, so concurrent writers of
// different keys keep each other's.
// Qt-free. Thread-compatible: distinct objects may be used from distinct threads.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The parsed form of one file, in time and memory linear in its size: the
// bytes as read, plus an index of the section headers and key lines (blank
// and comment lines cost nothing). Lookups and writes go through hash tables,
// so reading or writing thousands of keys does not rescan the file. Values
// and names are kept as stored (GBK).
class IniDocument {
 public:
  // Files beyond 2 GiB are not parsed (an empty document); readers refuse far
  // smaller ones first.
  static IniDocument Parse(std::string_view bytes);
  std::string Serialize() const;

  // The stored value of the first matching key in the first matching section
  // (blanks trimmed), or nothing.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
  // Replaces, appends to the section, or appends the section (see above).
  // Names that the file cannot hold as such (a section name with brackets or
  // a line end, a key with "=" or a line end or starting with "[" or ";")
  // are not written.
  void Set(std::string_view section, std::string_view key, std::string_view value);

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  struct Text {  // a span of text_
    std::uint32_t begin = 0, length = 0;
  };
  struct KeyLine {
    Text line;              // the line as it is now (without its end)
    Text original;          // the line in the file; begin kNone for an added line
    std::uint32_t section;  // index into sections_
  };
  struct Section {
    Text name;                         // trimmed, as stored
    std::uint32_t insertAt = kNone;    // where added keys go: after its last non-blank line; kNone: a new section
    std::vector<std::uint32_t> added;  // key lines appended to it, in order
  };
  // Open addressing over indices (sections_ or keys_), first occurrence only.
  struct Table {
    std::vector<std::uint32_t> slots;
    std::uint32_t used = 0;
  };

  std::string_view View(Text t) const { return std::string_view(text_).substr(t.begin, t.length); }
  Text Append(std::string_view s);
  std::uint32_t FindSection(std::string_view trimmedName) const;
  std::uint32_t FindKey(std::uint32_t section, std::string_view trimmedKey) const;
  std::uint32_t AddSection(Text name, std::uint32_t insertAt);
  std::uint32_t AddKey(KeyLine key);
  static std::uint64_t SectionHash(std::string_view name);
  static std::uint64_t KeyHash(std::uint32_t section, std::string_view key);
  template <typename Matches>
  static std::uint32_t Probe(const Table& t, std::uint64_t hash, Matches matches);
  template <typename HashOf>
  static void Insert(Table& t, std::uint32_t index, std::uint64_t hash, HashOf hashOf);

  std::string text_;             // the file's bytes, then the text of changed and added lines
  std::uint32_t fileBytes_ = 0;  // how much of text_ is the file
  std::vector<Section> sections_;
  std::vector<KeyLine> keys_;
  std::vector<std::uint32_t> newSections_;  // sections appended at the end, in order
  Table sectionTable_, keyTable_;
};

// Number parsing of stored values (exposed for tests and other readers).
int ParseProfileInt(std::string_view value);             // saturates to the int range
std::int64_t ParseProfileInt64(std::string_view value);  // saturates to the 64-bit range
double ParseProfileDouble(std::string_view value);

// The reads of one loaded file, for a group of keys read together. A file
// that could not be read answers every read with the default.
class ProfileReader {
 public:
  explicit ProfileReader(std::optional<IniDocument> doc) : doc_(std::move(doc)) {}

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  int ReadInt(std::string_view section, std::string_view key, int def) const;
  double ReadDouble(std::string_view section, std::string_view key, double def) const;
  // The stored text (GBK, at most 255 bytes), or nothing when the key is missing.
  std::optional<std::string> ReadRaw(std::string_view section, std::string_view key) const;

 private:
  std::optional<IniDocument> doc_;
};

// One settings file on disk. Every read opens the file anew.
class Profile {
 public:
  explicit Profile(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& Path() const { return path_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  int ReadInt(std::string_view section, std::string_view key, int def) const;
  double ReadDouble(std::string_view section, std::string_view key, double def) const;

  // Each write is one read-modify-replace of the file; false when the file
  // could not be written (the old file is then untouched).
  bool WriteString(std::string_view section, std::string_view key, std::string_view utf8Value);
  bool WriteInt(std::string_view section, std::string_view key, int value);             // "%d"
  bool WriteUnsigned(std::string_view section, std::string_view key, std::uint32_t v);  // "%u"
  bool WriteDouble(std::string_view section, std::string_view key, double value);       // "%f"

  // Several writes in one replace of the file, in the order given.
  class Batch {
   public:
    void String(std::string_view section, std::string_view key, std::string_view utf8Value);
    void Int(std::string_view section, std::string_view key, int value);
    void Unsigned(std::string_view section, std::string_view key, std::uint32_t value);
    void Double(std::string_view section, std::string_view key, double value);

   private:
    friend class Profile;
    struct Entry {
      std::string section, key, value;  // value already in the stored form
    };
    std::vector<Entry> entries_;
  };
  // error: why not, in one line ("Permission denied", "not a regular file"…).
  bool Write(const Batch& batch, std::string* error = nullptr);

  // The whole file, read once, for a group of reads.
  ProfileReader Reader() const { return ProfileReader(Load()); }
  std::optional<IniDocument> Load() const;

 private:
  template <typename AddEntry>
  bool WriteOne(AddEntry add) {
    Batch b;
    add(b);
    return Write(b);
  }
  std::filesystem::path path_;
};

// Formats of stored numbers.
std::string FormatProfileInt(int value);
std::string FormatProfileUnsigned(std::uint32_t value);
std::string FormatProfileDouble(double value);
