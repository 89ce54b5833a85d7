#include "platform/profile.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "platform/atomic_file.h"
#include "platform/text_encoding.h"

namespace {

constexpr std::size_t kMaxTextValue = 255;
// Larger files are not settings files: reads yield defaults, writes refuse.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// "[name]" → name; nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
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
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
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

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string data;
  char buf[65536];
  bool ok = true;
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    data.append(buf, n);
    if (data.size() > kMaxFileBytes) {
      ok = false;
      break;
    }
    if (n < sizeof buf) {
      ok = !std::ferror(f);  // a folder opens but fails to read
      break;
    }
  }
  std::fclose(f);
  if (!ok) return std::nullopt;
  return data;
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  while (!bytes.empty()) {
    const std::size_t nl = bytes.find('\n');
    Line line;
    if (nl == std::string_view::npos) {
      line.text.assign(bytes);
      bytes = {};
    } else {
      const bool crlf = nl > 0 && bytes[nl - 1] == '\r';
      line.text.assign(bytes.substr(0, crlf ? nl - 1 : nl));
      line.eol = crlf ? "\r\n" : "\n";
      bytes.remove_prefix(nl + 1);
    }
    doc.lines_.push_back(std::move(line));
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  std::size_t size = 0;
  for (const Line& l : lines_) size += l.text.size() + l.eol.size();
  std::string out;
  out.reserve(size);
  for (const Line& l : lines_) {
    out += l.text;
    out += l.eol;
  }
  return out;
}

std::optional<IniDocument::Span> IniDocument::FindSection(std::string_view section) const {
  section = Trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i].text);
    if (!name || !SameName(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && !SectionName(lines_[end].text)) ++end;
    return Span{i, end};
  }
  return std::nullopt;
}

std::optional<std::string_view> IniDocument::Find(std::string_view section, std::string_view key) const {
  const auto span = FindSection(section);
  if (!span) return std::nullopt;
  key = Trim(key);
  for (std::size_t i = span->header + 1; i < span->end; ++i) {
    const auto kv = SplitKey(lines_[i].text);
    if (kv && SameName(kv->key, key)) return kv->value;
  }
  return std::nullopt;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  const std::string stored = OneLine(value);
  const auto span = FindSection(section);
  if (span) {
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
      const auto kv = SplitKey(lines_[i].text);
      if (kv && SameName(kv->key, key)) {
        lines_[i].text = std::string(kv->key) + "=" + stored;
        return;
      }
    }
    // After the section's last non-blank line, so blank separators stay before the next section.
    std::size_t at = span->end;
    while (at > span->header + 1 && Trim(lines_[at - 1].text).empty()) --at;
    if (lines_[at - 1].eol.empty()) lines_[at - 1].eol = "\r\n";
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::string(key) + "=" + stored, "\r\n"});
    return;
  }
  if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = "\r\n";
  lines_.push_back(Line{"[" + std::string(section) + "]", "\r\n"});
  lines_.push_back(Line{std::string(key) + "=" + stored, "\r\n"});
}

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
  char buf[400];
  std::snprintf(buf, sizeof buf, "%f", value);
  std::string s(buf);
  // "%f" follows the C locale's decimal point; the file always uses '.'.
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

std::optional<IniDocument> Profile::Load() const {
  const auto bytes = ReadWholeFile(path_);
  if (!bytes) return std::nullopt;
  return IniDocument::Parse(*bytes);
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
  if (TryGbkToUtf8(*stored, utf8)) return utf8;
  // Cut inside a double-byte character: drop the dangling lead byte.
  if (stored->size() == kMaxTextValue && TryGbkToUtf8(std::string_view(*stored).substr(0, kMaxTextValue - 1), utf8))
    return utf8;
  return *stored;
}

int ProfileReader::ReadInt(std::string_view section, std::string_view key, int def) const {
  const auto stored = ReadRaw(section, key);
  return stored ? ParseProfileInt(*stored) : def;
}

double ProfileReader::ReadDouble(std::string_view section, std::string_view key, double def) const {
  const auto stored = ReadRaw(section, key);
  return stored ? ParseProfileDouble(*stored) : def;
}

std::string Profile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  return Reader().ReadString(section, key, def);
}
int Profile::ReadInt(std::string_view section, std::string_view key, int def) const {
  return Reader().ReadInt(section, key, def);
}
double Profile::ReadDouble(std::string_view section, std::string_view key, double def) const {
  return Reader().ReadDouble(section, key, def);
}

void Profile::Batch::String(std::string_view section, std::string_view key, std::string_view utf8Value) {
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

bool Profile::Write(const Batch& batch) {
  std::error_code ec;
  IniDocument doc;
  if (std::filesystem::exists(path_, ec)) {
    auto loaded = Load();
    if (!loaded) return false;  // unreadable or not a file: leave it alone
    doc = std::move(*loaded);
  }
  for (const auto& e : batch.entries_) doc.Set(e.section, e.key, e.value);
  return WriteFileAtomically(path_, doc.Serialize());
}

bool Profile::WriteString(std::string_view section, std::string_view key, std::string_view utf8Value) {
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
