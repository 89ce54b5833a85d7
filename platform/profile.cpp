/*
 * Reads and writes sectioned settings files while keeping every untouched byte. Parse keeps the
 * file's bytes in one string and indexes section headers and key lines by offset, in two
 * open-addressing hash tables keyed case-blind. Set appends the new line text to that string and
 * records the change, and Serialize splices the changes into the original bytes. Profile reads the
 * whole file for each read, and writes by locking the folder, loading, applying a Batch in order
 * and replacing the file atomically.
 */
#include "platform/profile.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/text_encoding.h"

namespace {

// ReadRaw cuts every stored value to this many bytes, and ReadString relies on that length to spot
// a value that may have been cut inside a character.
constexpr std::size_t kMaxTextValue = 255;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Trailing carriage returns go too, so a stray CR that Parse left on a last line without a line
// end does not reach a name or value.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) { return EqualsIgnoringAsciiCase(a, b); }

// "[name]" → name; nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  // Only the first ']' closes the name; anything after it is ignored, so "[a] x" names "a" and
  // "[]" names the empty section.
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

struct KeyValue {
  std::string_view key, value;
};
// "key = value" → both trimmed; nothing for comments and lines without '='.
std::optional<KeyValue> SplitKey(std::string_view line) {
  const std::string_view t = Trim(line);
  // Lines starting with '[' are refused here so that a header never counts as a key, even one that
  // contains '='.
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c"; "=x" gives an empty key.
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyValue{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

// A value may not break its line: line ends become blanks.
std::string OneLine(std::string_view value) {
  std::string s(value);
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

}  // namespace

namespace {

// FNV-1a over the ASCII-lowered bytes, so names equal without regard to case hash alike.
std::uint64_t LowerHash(std::uint64_t h, std::string_view s) {
  for (char c : s) {
    h ^= static_cast<unsigned char>(AsciiLower(c));
    h *= 0x100000001b3ull;
  }
  return h;
}

constexpr std::uint64_t kHashSeed = 0xcbf29ce484222325ull;

}  // namespace

std::uint64_t IniDocument::SectionHash(std::string_view name) { return LowerHash(kHashSeed, name); }

// The section index is multiplied by a large odd constant and mixed into the seed, so the same key
// in different sections lands on different slots.
std::uint64_t IniDocument::KeyHash(std::uint32_t section, std::string_view key) {
  std::uint64_t h = kHashSeed ^ (section * 0x9E3779B97F4A7C15ull);
  h *= 0x100000001b3ull;
  return LowerHash(h, key);
}

// Linear probing over a power-of-two table (16, 32, …). Because Insert keeps the table at most
// half full, an empty slot always ends the loop. An empty table answers kNone at once.
template <typename Matches>
std::uint32_t IniDocument::Probe(const Table& t, std::uint64_t hash, Matches matches) {
  if (t.slots.empty()) return kNone;
  const std::size_t mask = t.slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint32_t at = t.slots[i];
    if (at == kNone) return kNone;
    if (matches(at)) return at;
  }
}

// The table stores indices, not hashes, so growing re-derives each hash through hashOf. There is
// no duplicate check here, and callers look the name up first. Example: 16 slots with 8 used gives
// 2 × 9 = 18 > 16, so it grows to 32 before inserting.
template <typename HashOf>
void IniDocument::Insert(Table& t, std::uint32_t index, std::uint64_t hash, HashOf hashOf) {
  // At most half full, so a probe ends soon on an empty slot.
  if (2 * (static_cast<std::size_t>(t.used) + 1) > t.slots.size()) {
    std::vector<std::uint32_t> old(std::max<std::size_t>(16, 2 * t.slots.size()), kNone);
    old.swap(t.slots);
    const std::size_t mask = t.slots.size() - 1;
    for (std::uint32_t at : old) {
      if (at == kNone) continue;
      std::size_t i = hashOf(at) & mask;
      while (t.slots[i] != kNone) i = (i + 1) & mask;
      t.slots[i] = at;
    }
  }
  const std::size_t mask = t.slots.size() - 1;
  std::size_t i = hash & mask;
  while (t.slots[i] != kNone) i = (i + 1) & mask;
  t.slots[i] = index;
  ++t.used;
}

// Names and lines are kept as offsets rather than views, because appending may reallocate text_
// and would leave views dangling.
IniDocument::Text IniDocument::Append(std::string_view s) {
  const Text t{static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(s.size())};
  text_.append(s);
  return t;
}

std::uint32_t IniDocument::FindSection(std::string_view name) const {
  return Probe(sectionTable_, SectionHash(name),
               [&](std::uint32_t at) { return SameName(View(sections_[at].name), name); });
}

// It compares against each candidate's current line, re-split on every probe; a line rewritten by
// Set still splits to the same key.
std::uint32_t IniDocument::FindKey(std::uint32_t section, std::string_view key) const {
  return Probe(keyTable_, KeyHash(section, key), [&](std::uint32_t at) {
    if (keys_[at].section != section) return false;
    const auto kv = SplitKey(View(keys_[at].line));
    return kv && SameName(kv->key, key);
  });
}

// Every header gets its own index, but only the first of a name enters the table. Keys under a
// repeated header are attached to that later index and are not found by Find.
std::uint32_t IniDocument::AddSection(Text name, std::uint32_t insertAt) {
  const auto index = static_cast<std::uint32_t>(sections_.size());
  sections_.push_back(Section{name, insertAt, {}});
  const std::string_view n = View(name);
  if (FindSection(n) == kNone)
    Insert(sectionTable_, index, SectionHash(n),
           [&](std::uint32_t at) { return SectionHash(View(sections_[at].name)); });
  return index;
}

std::uint32_t IniDocument::AddKey(KeyLine key) {
  const auto index = static_cast<std::uint32_t>(keys_.size());
  keys_.push_back(key);
  const auto kv = SplitKey(View(key.line));
  // A repeated key in one section is stored but not indexed, so lookups see its first occurrence.
  if (kv && FindKey(key.section, kv->key) == kNone)
    Insert(keyTable_, index, KeyHash(key.section, kv->key),
           [&](std::uint32_t at) { return KeyHash(keys_[at].section, SplitKey(View(keys_[at].line))->key); });
  return index;
}

// Lines before the first header are kept as bytes but not indexed. insertAt starts just after the
// header and moves past each later non-blank line of the section, comments included. Example: for
// "[a]\r\nx=1\r\n\r\n[b]" it ends at offset 10, before the blank line.
IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  if (bytes.size() > (std::uint32_t{1} << 31)) return doc;  // offsets are 32-bit; texts appended later fit too
  doc.text_.assign(bytes);
  doc.fileBytes_ = static_cast<std::uint32_t>(bytes.size());
  const std::string_view all(doc.text_);
  std::uint32_t section = kNone;
  std::size_t pos = 0;
  while (pos < all.size()) {
    const std::size_t nl = all.find('\n', pos);
    const std::size_t next = nl == std::string_view::npos ? all.size() : nl + 1;
    std::size_t end = nl == std::string_view::npos ? all.size() : nl;
    // A CR is stripped only before an LF; a final line without a line end keeps it until Trim.
    if (end > pos && nl != std::string_view::npos && all[end - 1] == '\r') --end;
    const std::string_view line = all.substr(pos, end - pos);
    const Text lineText{static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(end - pos)};
    if (const auto name = SectionName(line)) {
      // The name is a view into text_, so its offset is its pointer's distance from the start;
      // nothing appends to text_ during Parse, so the pointer stays valid.
      const Text nameText{static_cast<std::uint32_t>(name->data() - all.data()),
                          static_cast<std::uint32_t>(name->size())};
      section = doc.AddSection(nameText, static_cast<std::uint32_t>(next));
    } else if (section != kNone) {
      if (!Trim(line).empty()) doc.sections_[section].insertAt = static_cast<std::uint32_t>(next);
      // line and original share one span, which marks the key as unchanged.
      if (SplitKey(line)) doc.AddKey(KeyLine{lineText, lineText, section});
    }
    pos = next;
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  // Changes in file order: a changed line replaces its original text (its line
  // end stays), added keys go in at their section's insertion point.
  struct Change {
    std::uint32_t at, skip;
    std::uint32_t key, section;  // one of them is kNone
  };
  std::vector<Change> changes;
  for (std::uint32_t k = 0; k < keys_.size(); ++k) {
    const KeyLine& key = keys_[k];
    // An added key has no original, so it is never a replacement; Set rewrites its line in place
    // and putAdded writes the latest text once.
    if (key.original.begin != kNone && key.line.begin != key.original.begin)
      changes.push_back({key.original.begin, key.original.length, k, kNone});
  }
  for (std::uint32_t s = 0; s < sections_.size(); ++s)
    if (sections_[s].insertAt != kNone && !sections_[s].added.empty())
      changes.push_back({sections_[s].insertAt, 0, kNone, s});
  std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
    return a.at != b.at ? a.at < b.at : a.skip < b.skip;  // an insertion goes before the line that follows it
  });
  std::string out;
  out.reserve(text_.size() + 64);
  auto endLine = [&] {
    // Added lines are written with CR LF after each, so this only fires when the copied file bytes
    // ended without a line end.
    if (!out.empty() && out.back() != '\n') out += "\r\n";
  };
  auto putAdded = [&](const Section& s) {
    for (std::uint32_t k : s.added) {
      out += View(keys_[k].line);
      out += "\r\n";
    }
  };
  std::size_t pos = 0;
  const std::string_view file = std::string_view(text_).substr(0, fileBytes_);
  for (const Change& c : changes) {
    // pos is the first file byte not yet copied; a replaced line's original span excludes its line
    // end, so the copied bytes keep that end.
    out += file.substr(pos, c.at - pos);
    if (c.key != kNone) {
      out += View(keys_[c.key].line);
    } else {
      endLine();  // the section ended on a last line without a line end
      putAdded(sections_[c.section]);
    }
    pos = c.at + c.skip;
  }
  out += file.substr(pos);
  for (std::uint32_t s : newSections_) {
    endLine();
    out += '[';
    out += View(sections_[s].name);
    out += "]\r\n";
    putAdded(sections_[s]);
  }
  return out;
}

std::optional<std::string_view> IniDocument::Find(std::string_view section, std::string_view key) const {
  // Names are trimmed here, since the tables hold trimmed names. The returned view points into
  // text_ and lasts only until a later Set appends to it.
  const std::uint32_t s = FindSection(Trim(section));
  if (s == kNone) return std::nullopt;
  const std::uint32_t k = FindKey(s, Trim(key));
  if (k == kNone) return std::nullopt;
  return SplitKey(View(keys_[k].line))->value;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  // Names are the program's own; one that would read back as another line
  // (a section header, a comment, another key) is not written.
  if (section.find_first_of("[]\r\n") != std::string_view::npos ||
      key.find_first_of("=\r\n") != std::string_view::npos ||
      (!key.empty() && (key.front() == '[' || key.front() == ';')))
    return;
  const std::string stored = OneLine(value);
  // Offsets are 32-bit: a document that would outgrow them takes no more.
  if (text_.size() + section.size() + key.size() + stored.size() + 8 > 0xFFFFFFF0u) return;
  std::uint32_t s = FindSection(section);
  if (s == kNone) {
    // insertAt kNone marks the section as new, so Serialize writes it after the file's bytes, in
    // the order newSections_ records, and not at an insertion point.
    s = AddSection(Append(section), kNone);
    newSections_.push_back(s);
  }
  const std::uint32_t k = FindKey(s, key);
  if (k != kNone) {
    // The key keeps its stored spelling; the line becomes "key=value".
    const std::string line = std::string(SplitKey(View(keys_[k].line))->key) + "=" + stored;
    keys_[k].line = Append(line);
    return;
  }
  const Text line = Append(std::string(key) + "=" + stored);
  sections_[s].added.push_back(AddKey(KeyLine{line, Text{kNone, 0}, s}));
}

// An optional sign and then digits up to the first non-digit; no digits gives 0. Example: with n =
// 922337203685477580, a digit 7 reaches the maximum exactly, while 8 fails (kMax − 8) / 10 =
// 922337203685477579 and saturates without reading further.
std::int64_t ParseProfileInt64(std::string_view value) {
  value = Trim(value);
  std::size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  // Accumulate toward the sign so that the most negative value is reachable.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    const int d = value[i] - '0';
    if (negative) {
      if (n < (kMin + d) / 10) return kMin;
      n = n * 10 - d;
    } else {
      if (n > (kMax - d) / 10) return kMax;
      n = n * 10 + d;
    }
  }
  return n;
}

// "99999999999" parses to that value in 64 bits and then clamps to the int maximum.
int ParseProfileInt(std::string_view value) {
  const std::int64_t n = ParseProfileInt64(value);
  if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(n);
}

double ParseProfileDouble(std::string_view value) {
  // strtod in the C locale: the decimal point is always '.', whatever the user's locale.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  const std::string text(Trim(value));
  return strtod_l(text.c_str(), nullptr, cLocale);
}

std::string FormatProfileInt(int value) { return std::to_string(value); }
std::string FormatProfileUnsigned(std::uint32_t value) { return std::to_string(value); }
std::string FormatProfileDouble(double value) {
  // The largest double printed with "%f" has 309 integer digits, plus sign, point and six
  // decimals, so 400 bytes hold any value.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%f", value);
  std::string s(buf);
  // "%f" follows the C locale's decimal point; the file always uses '.'.
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

std::optional<IniDocument> Profile::Load() const {
  // Any failed read gives nothing, which ProfileReader answers with defaults; a file that reads is
  // always parsed.
  const FileReadResult file = ReadRegularFile(path_, kMaxSettingsFileBytes);
  if (!file.Ok()) return std::nullopt;
  return IniDocument::Parse(file.bytes);
}

std::optional<std::string> ProfileReader::ReadRaw(std::string_view section, std::string_view key) const {
  const auto value = doc_ ? doc_->Find(section, key) : std::nullopt;
  if (!value) return std::nullopt;
  return std::string(value->substr(0, kMaxTextValue));
}

std::string ProfileReader::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  const auto stored = ReadRaw(section, key);
  if (!stored) return std::string(def);
  std::string utf8;
  // Values that are not valid GBK fall through unchanged as raw bytes.
  if (TryGbkToUtf8(*stored, utf8)) return utf8;
  // Cut inside a double-byte character: drop the dangling lead byte.
  if (stored->size() == kMaxTextValue && TryGbkToUtf8(std::string_view(*stored).substr(0, kMaxTextValue - 1), utf8))
    return utf8;
  return *stored;
}

int ProfileReader::ReadInt(std::string_view section, std::string_view key, int def) const {
  const auto stored = ReadRaw(section, key);
  // A key that is present but empty parses to 0, not to def.
  return stored ? ParseProfileInt(*stored) : def;
}

double ProfileReader::ReadDouble(std::string_view section, std::string_view key, double def) const {
  const auto stored = ReadRaw(section, key);
  return stored ? ParseProfileDouble(*stored) : def;
}

std::string Profile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  // Each of these loads and parses the whole file; Reader() loads it once for a group of reads.
  return Reader().ReadString(section, key, def);
}
int Profile::ReadInt(std::string_view section, std::string_view key, int def) const {
  return Reader().ReadInt(section, key, def);
}
double Profile::ReadDouble(std::string_view section, std::string_view key, double def) const {
  return Reader().ReadDouble(section, key, def);
}

void Profile::Batch::String(std::string_view section, std::string_view key, std::string_view utf8Value) {
  // Values are converted to their stored form when queued, so Write applies them unchanged.
  entries_.push_back({std::string(section), std::string(key), Utf8ToGbk(utf8Value)});
}
void Profile::Batch::Int(std::string_view section, std::string_view key, int value) {
  entries_.push_back({std::string(section), std::string(key), FormatProfileInt(value)});
}
void Profile::Batch::Unsigned(std::string_view section, std::string_view key, std::uint32_t value) {
  entries_.push_back({std::string(section), std::string(key), FormatProfileUnsigned(value)});
}
void Profile::Batch::Double(std::string_view section, std::string_view key, double value) {
  entries_.push_back({std::string(section), std::string(key), FormatProfileDouble(value)});
}

namespace {

// Writers of the settings files in one folder take turns: each reads, changes
// and replaces its file under an exclusive lock on the folder, so two
// processes writing different keys at once keep both (a lock on the file
// itself would not do: the rename replaces it). Where the folder cannot be
// locked, the write goes ahead unlocked, as it always did.
class FolderWriteLock {
 public:
  explicit FolderWriteLock(const std::filesystem::path& file) {
    // The lock is taken on the folder because the file itself is replaced by the rename; a bare
    // file name locks the current folder.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FolderWriteLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderWriteLock(const FolderWriteLock&) = delete;
  FolderWriteLock& operator=(const FolderWriteLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

bool Profile::Write(const Batch& batch, std::string* error) {
  // The lock covers the read, the changes and the replace, so another writer cannot load the old
  // file in between and drop these keys.
  const FolderWriteLock lock(path_);
  std::error_code ec;
  IniDocument doc;
  if (std::filesystem::exists(path_, ec)) {
    auto loaded = Load();
    if (!loaded) {  // unreadable or not a file: leave it alone
      if (error) {
        // The file is read again only to word the reason for the failure.
        const FileReadResult file = ReadRegularFile(path_, kMaxSettingsFileBytes);
        *error = file.Ok() ? "not a settings file" : DescribeFileReadError(file, kMaxSettingsFileBytes);
      }
      return false;
    }
    doc = std::move(*loaded);
  }
  // Entries apply in order, so a later entry for the same key wins.
  for (const auto& e : batch.entries_) doc.Set(e.section, e.key, e.value);
  return WriteFileAtomically(path_, doc.Serialize(), error);
}

bool Profile::WriteString(std::string_view section, std::string_view key, std::string_view utf8Value) {
  // Each single write locks, loads and replaces the whole file; a Batch does many keys in one
  // pass.
  return WriteOne([&](Batch& b) { b.String(section, key, utf8Value); });
}
bool Profile::WriteInt(std::string_view section, std::string_view key, int value) {
  return WriteOne([&](Batch& b) { b.Int(section, key, value); });
}
bool Profile::WriteUnsigned(std::string_view section, std::string_view key, std::uint32_t value) {
  return WriteOne([&](Batch& b) { b.Unsigned(section, key, value); });
}
bool Profile::WriteDouble(std::string_view section, std::string_view key, double value) {
  return WriteOne([&](Batch& b) { b.Double(section, key, value); });
}
