#pragma once
// The temporary folder of the hostile-input table: every input, output and
// settings folder the cases name, made in code, and a way to see and undo
// what a run left behind.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

class HostileFolder {
 public:
  HostileFolder();  // makes every entry (about 120 MB, most of it the big pictures and settings files)
  ~HostileFolder();
  HostileFolder(const HostileFolder&) = delete;
  HostileFolder& operator=(const HostileFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  struct Entry {
    std::filesystem::file_type type;
    unsigned long long inode, size;
    long long mtimeNs;
    std::string linkTarget;                 // symlinks
    std::filesystem::file_type targetType;  // what a symlink leads to
    bool operator==(const Entry&) const = default;
  };
  using Snapshot = std::map<std::string, Entry>;  // by path relative to the folder; "home" not looked into
  Snapshot Take() const;
  // What differs between two snapshots, one line each ("left behind: x", ...).
  static std::vector<std::string> Differences(const Snapshot& before, const Snapshot& after);
  // Removes what a run added and makes again what it changed or removed.
  void Restore(const Snapshot& before, const Snapshot& after);

 private:
  void Add(const std::string& name, std::function<void(const std::filesystem::path&)> make);
  std::filesystem::path path_;
  std::map<std::string, std::function<void(const std::filesystem::path&)>> makers_;
};
