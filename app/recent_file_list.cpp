/*
 * Keeps the list in memory, newest first, and maps slot i to the key "File(i+1)" of one INI
 * section. Load rebuilds the list from the file, and Save writes all capacity slots back.
 */
#include "app/recent_file_list.h"

#include <algorithm>

#include "platform/profile.h"

namespace {
constexpr const char* kSection = "Recent File List";
std::string SlotKey(std::size_t i) { return "File" + std::to_string(i + 1); }
}  // namespace

void RecentFileList::Add(const std::string& path) {
  if (path.empty() || capacity_ == 0) return;
  // Re-adding a path moves it to the front: [a, b, c] with Add(b) gives [b, a, c]. When the list
  // is over capacity, the oldest entries are cut from the end.
  std::erase(entries_, path);
  entries_.insert(entries_.begin(), path);
  if (entries_.size() > capacity_) entries_.resize(capacity_);
}

void RecentFileList::Load(const std::filesystem::path& iniFile) {
  entries_.clear();
  const ProfileReader profile = Profile(iniFile).Reader();
  for (std::size_t i = 0; i < capacity_; ++i) {
    std::string path = profile.ReadString(kSection, SlotKey(i), "");
    // A name that is not UTF-8 is stored as its own bytes, which read as GBK
    // may spell another name: the one that exists is the file.
    std::error_code ec;
    if (const auto raw = profile.ReadRaw(kSection, SlotKey(i));
        raw && *raw != path && !std::filesystem::exists(path, ec) && std::filesystem::exists(*raw, ec))
      path = *raw;
    // An empty slot or a repeated path is skipped, but reading goes on to the later slots.
    if (!path.empty() && std::find(entries_.begin(), entries_.end(), path) == entries_.end())
      entries_.push_back(std::move(path));
  }
}

bool RecentFileList::Save(const std::filesystem::path& iniFile) const {
  std::error_code ec;
  std::filesystem::create_directories(iniFile.parent_path(), ec);
  Profile profile(iniFile);
  Profile::Batch batch;
  for (std::size_t i = 0; i < capacity_; ++i)
    batch.String(kSection, SlotKey(i), i < entries_.size() ? entries_[i] : std::string());
  return profile.Write(batch);
}
