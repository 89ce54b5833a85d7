#include "platform/ui/qt_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <memory>

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

QString Decode(std::string_view bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string Encode(const QString& text) {
  const QByteArray bytes = QFile::encodeName(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The entry of `folder` that shows as `shown`, when exactly one does.
std::string MatchEntry(const std::string& folder, const QString& shown) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return {};
  std::string found;
  int matches = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (Decode(name) == shown && ++matches == 1) found = name;
  }
  return matches == 1 ? found : std::string();
}

}  // namespace

QString PathToQt(std::string_view path) { return Decode(path); }

std::string PathFromQt(const QString& path, std::string_view known) {
  if (!known.empty() && Decode(known) == path) return std::string(known);
  std::string encoded = Encode(path);
  if (encoded.empty() || Exists(encoded)) return encoded;
  // Component by component: only the ones that do not exist as encoded are
  // looked up, so a name that is new (a file about to be saved) stays as typed.
  const QStringList parts = path.split(QLatin1Char('/'));
  std::string out;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    const QString& part = parts[i];
    if (part.isEmpty()) continue;
    std::string component = Encode(part);
    if (!Exists(out + component)) {
      const std::string match = MatchEntry(out, part);
      if (!match.empty()) component = match;
    }
    out += component;
  }
  return out;
}
