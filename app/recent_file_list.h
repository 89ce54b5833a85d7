#pragma once
// The recent-file list of the per-user profile: newest first, at most a fixed
// number of entries, no duplicates. Stored as "File1".."FileN" in the section
// "Recent File List" of an INI file.
// Qt-free. Thread-bound.

#include <filesystem>
#include <string>
#include <vector>

class RecentFileList {
 public:
  explicit RecentFileList(std::size_t capacity) : capacity_(capacity) {}

  void Add(const std::string& path);
  const std::vector<std::string>& Entries() const { return entries_; }

  // A missing file or section leaves the list empty.
  void Load(const std::filesystem::path& iniFile);
  // Writes every slot (empty ones as ""); false when the file could not be written.
  bool Save(const std::filesystem::path& iniFile) const;

 private:
  std::size_t capacity_;
  std::vector<std::string> entries_;
};
