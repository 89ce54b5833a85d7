/*
 * Builds a throwaway folder of control and hostile inputs for runs of a program, and checks and
 * repairs it between runs. Each top-level name is bound to a maker function; the constructor
 * registers them all with Add and only then runs them, and Restore runs them again. Take records
 * every entry below the folder, and Differences turns a before and an after record into readable
 * lines. Restore deletes and remakes each top-level entry the two records disagree on, and the
 * destructor deletes the folder.
 */
#include "hostile_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>

#include "hostile_files.h"
#include "measure/line_entities.h"
#include "measure/measurement_file.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The flush check also catches a failed open or write, so a file that could not be made throws
  // instead of being left short.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void MakeFifo(const fs::path& path) {
  // Opening a FIFO for reading blocks until a writer opens it.
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path.string() + ": " + strerror(errno));
}

// The settings file at `path` below a folder made for it.
std::function<void(const fs::path&)> Nested(const std::string& inner, std::function<void(const fs::path&)> make) {
  // Nested("pixlink/pixlink.ini", m) under xdg-fifo creates xdg-fifo/pixlink, then lets m make
  // pixlink.ini there; with no m, only the folders are made.
  return [inner, make](const fs::path& root) {
    const fs::path file = root / inner;
    fs::create_directories(file.parent_path());
    if (make) make(file);
  };
}

std::function<void(const fs::path&)> Bytes(std::function<std::string()> bytes) {
  // The bytes are produced whenever the maker runs, so Restore rebuilds a file anew instead of
  // keeping its contents.
  return [bytes](const fs::path& p) { WriteFile(p, bytes()); };
}

std::string Measurements(bool zigzag, double scale = 1.0) {
  MeasurementSession session;
  session.xScale = session.yScale = scale;
  if (zigzag) {
    // One closed poly line of 100000 vertices swinging between the top and
    // the bottom of 65536 rows: about 1 MB, every row crossed by every edge.
    auto poly = std::make_unique<Polyline>(1, 255, 1, cv::Point(0, 0));
    // Cleared so the line holds exactly the vertices added below, with x = i and y alternating
    // between 0 and 65536.
    poly->vertices.clear();
    for (int i = 0; i < 100000; ++i) poly->vertices.emplace_back(i, i % 2 ? 65536 : 0);
    poly->closed = 1;
    session.Append(std::move(poly));
  } else {
    session.Append(std::make_unique<HorizontalLine>(1, 255, 1, cv::Point(0, 4)));
    auto square = std::make_unique<Polyline>(2, 255, 1, cv::Point(2, 2));
    // The control case is a horizontal line and a closed 10 × 4 rectangle.
    square->vertices = {{2, 2}, {12, 2}, {12, 6}, {2, 6}};
    square->closed = 1;
    session.Append(std::move(square));
  }
  return StoreMeasurements(session);
}

std::string OcularisIni(bool manyComments) {
  std::string ini = "[COORDINATE]\r\nSCALENUM=";
  // SCALENUM announces the number of scale sections: the control announces 2 and writes both,
  // while the comments case announces 10000 and writes none.
  ini += manyComments ? "10000\r\n" : "2\r\n";
  ini += "XSCALE=1.000000\r\nYSCALE=1.000000\r\n";
  if (manyComments) {
    // Bare comment lines: as many lines as a megabyte holds.
    while (ini.size() < (1u << 20)) ini += ";\r\n";
  } else {
    ini += "[SCALELIST0]\r\nNAME=10x\r\nXSCALE=0.500000\r\nYSCALE=0.500000\r\n";
    ini += "[SCALELIST1]\r\nNAME=40x\r\nXSCALE=0.125000\r\nYSCALE=0.125000\r\n";
  }
  return ini;
}

// Works on lstat modes, so a symlink is reported as a symlink, never as what it points to.
fs::file_type TypeOf(mode_t mode) {
  if (S_ISREG(mode)) return fs::file_type::regular;
  if (S_ISDIR(mode)) return fs::file_type::directory;
  if (S_ISLNK(mode)) return fs::file_type::symlink;
  if (S_ISCHR(mode)) return fs::file_type::character;
  if (S_ISBLK(mode)) return fs::file_type::block;
  if (S_ISFIFO(mode)) return fs::file_type::fifo;
  if (S_ISSOCK(mode)) return fs::file_type::socket;
  return fs::file_type::unknown;
}

// Block devices, sockets and unknown kinds all read "other".
const char* TypeName(fs::file_type t) {
  switch (t) {
    case fs::file_type::regular:
      return "file";
    case fs::file_type::directory:
      return "folder";
    case fs::file_type::symlink:
      return "symlink";
    case fs::file_type::character:
      return "character device";
    case fs::file_type::fifo:
      return "FIFO";
    case fs::file_type::not_found:
      return "nothing";
    default:
      return "other";
  }
}

// "xdg/pixlink/pixlink.ini" gives "xdg"; makers are registered only under such top-level names.
std::string TopName(const std::string& relative) {
  const std::size_t slash = relative.find('/');
  return slash == std::string::npos ? relative : relative.substr(0, slash);
}

}  // namespace

HostileFolder::HostileFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR counts only when it is an absolute path; otherwise, empty included, /tmp is used.
  // mkdtemp replaces XXXXXX in place and makes the folder for the owner alone.
  std::string pattern = (tmp && *tmp == '/' ? std::string(tmp) : std::string("/tmp")) + "/ocularis_hostile_XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;

  // Control pictures, and sane pictures for the write and memory cases.
  auto bmp = [](int w, int h) { return Bytes([w, h] { return MakeBmp(w, h, 24, BmpPixelBytes(w, h, 24)); }); };
  Add("small.bmp", bmp(16, 8));
  Add("noise.bmp", bmp(400, 300));  // its encoded forms are larger than the file-size limit of the write cases
  Add("mid.bmp", bmp(1000, 750));
  Add("big.bmp", bmp(4000, 3000));  // 36 MB
  Add("small.jpg", Bytes([] { return MakeJpeg(64, 48); }));
  Add("small.gif", Bytes([] { return MakeGif(32, 32, 32, 32); }));
  Add("small.png", Bytes([] { return MakePng(64, 48); }));
  Add("small.tif", Bytes([] { return MakeTiff(64, 48); }));
  Add("sample.qmf", Bytes([] { return Measurements(false); }));
  // Earlier files at output paths.
  Add("old.bmp", bmp(16, 8));
  Add("old.png", Bytes([] { return MakePng(64, 48); }));

  // Headers that promise far more than the file holds.
  Add("huge.jpg", Bytes([] { return MakeJpeg(30000, 30000, 4096); }));
  Add("huge.png", Bytes([] { return MakePng(30000, 30000); }));
  Add("huge.tif", Bytes([] { return MakeTiff(30000, 30000); }));
  Add("wide-screen.gif", Bytes([] { return MakeGif(65535, 65535, 1, 1); }));
  Add("big-frame.gif", Bytes([] { return MakeGif(16000, 16000, 16000, 16000); }));
  Add("many-frames.gif", Bytes([] { return MakeGif(2000, 2000, 2000, 2000, 200); }));
  // A row length that does not fit in 32 bits (0x55555556 × 24 = 2^35 + 16).
  for (int bits : {1, 4, 8, 16, 24, 32})
    Add("wide-" + std::to_string(bits) + ".bmp", Bytes([bits] { return MakeBmp(0x55555556, 1, bits, 16); }));
  Add("zigzag.qmf", Bytes([] { return Measurements(true); }));

  // Inputs and outputs that are not regular files.
  Add("folder.bmp", [](const fs::path& p) { fs::create_directory(p); });
  // A relative target resolves beside the link, so it leads to this folder's folder.bmp wherever
  // the folder lies, and the link may exist before its target.
  Add("folder-link.bmp", [](const fs::path& p) { fs::create_symlink("folder.bmp", p); });
  Add("fifo.bmp", MakeFifo);
  // Reading through this link never meets an end of file.
  Add("zero-link.bmp", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); });
  for (const char* ext : {".bmp", ".png"}) {
    Add(std::string("out-folder") + ext, [](const fs::path& p) { fs::create_directory(p); });
    Add(std::string("out-fifo") + ext, MakeFifo);
    // Writes through /dev/full fail with ENOSPC; /dev/null accepts them and drops them.
    Add(std::string("out-full") + ext, [](const fs::path& p) { fs::create_symlink("/dev/full", p); });
    Add(std::string("out-null") + ext, [](const fs::path& p) { fs::create_symlink("/dev/null", p); });
  }

  // Home and configuration folders, so no run reads or writes the user's.
  Add("home", [](const fs::path& p) { fs::create_directory(p); });
  // An xdg/pixlink folder with only an empty file in it, giving a configuration root with no
  // settings file.
  Add("xdg", Nested("pixlink/.keep", Bytes([] { return std::string(); })));
  Add("xdg-blank", Nested("pixlink/pixlink.ini", [](const fs::path& p) {
        std::ofstream out(p, std::ios::binary);
        const std::string block(1 << 20, '\n');
        for (int i = 0; i < 60; ++i) out << block;  // 60 MB of empty lines
      }));
  Add("xdg-fifo", Nested("pixlink/pixlink.ini", MakeFifo));
  Add("xdg-folder", Nested("pixlink/pixlink.ini", [](const fs::path& p) { fs::create_directory(p); }));
  Add("ini-small", Nested("Ocularis.ini", Bytes([] { return OcularisIni(false); })));
  Add("ini-comments", Nested("Ocularis.ini", Bytes([] { return OcularisIni(true); })));
  // Values the settings dialogs would refuse, and a thread count the pool cannot make.
  const std::pair<const char*, const char*> refusedSettings[] = {
      {"ini-zero-interval", "[AUTOCAP]\r\nTIME_HOUR=0\r\nTIME_MIN=0\r\nTIME_SEC=0\r\n"},
      {"ini-negative-interval", "[AUTOCAP]\r\nTIME_HOUR=0\r\nTIME_MIN=0\r\nTIME_SEC=-1\r\n"},
      {"ini-far-negative-interval", "[AUTOCAP]\r\nTIME_HOUR=-2147483648\r\nTIME_MIN=-2147483648\r\nTIME_SEC=1\r\n"},
      {"ini-empty-path", "[AUTOCAP]\r\nPATH=\r\n"},
      {"ini-prefix-slash", "[AUTOCAP]\r\nPRENAME=../../x\r\n"},
      {"ini-threads", "[IMAGE]\r\nTHREADS=2147483647\r\n"},
      {"ini-scales", "[COORDINATE]\r\nSCALENUM=1\r\nXSCALE=nan\r\nYSCALE=1e999\r\n[SCALELIST0]\r\nXSCALE=-inf\r\n"},
      {"ini-sizes", "[SYSTEM]\r\nDEFPENWIDTH=-2147483648\r\nDEFCAPDEVICE=-7\r\n[FONT]\r\nDEFFONTSIZE=-1\r\n"},
  };
  for (const auto& [folder, text] : refusedSettings)
    Add(folder, Nested("Ocularis.ini", Bytes([text = std::string(text)] { return text; })));
  // Folders a timed capture writes into.
  Add("shots", [](const fs::path& p) { fs::create_directory(p); });
  // A measurement file whose scale is far below any real one.
  Add("tiny-scale.qmf", Bytes([] { return Measurements(false, 1e-310); }));
  Add("ini-fifo", Nested("Ocularis.ini", MakeFifo));
  Add("ini-folder", Nested("Ocularis.ini", [](const fs::path& p) { fs::create_directory(p); }));

  // Nothing is created before this loop, so every Add must come first.
  for (const auto& [name, make] : makers_) make(path_ / name);
}

HostileFolder::~HostileFolder() {
  std::error_code ec;
  // Only a folder that still bears the mkdtemp prefix is deleted, and through the error_code
  // overload, so a failed removal never throws from the destructor.
  if (path_.filename().string().starts_with("ocularis_hostile_")) fs::remove_all(path_, ec);
}

void HostileFolder::Add(const std::string& name, std::function<void(const fs::path&)> make) {
  // A second Add under the same name replaces the first maker.
  makers_[name] = std::move(make);
}

HostileFolder::Snapshot HostileFolder::Take() const {
  Snapshot snap;
  std::error_code ec;
  // Iteration stops at the first error, leaving a partial snapshot; directory symlinks are not
  // followed, so folder-link.bmp is recorded as a link and not walked.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // The home folder is where programs may keep what they keep per user.
    if (it->path() == path_ / "home") {
      // Because home is left out of every snapshot, it never shows in Differences and is never
      // restored.
      it.disable_recursion_pending();
      continue;
    }
    struct stat st {};
    // An entry that disappears between listing and lstat is skipped.
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    Entry e{TypeOf(st.st_mode), st.st_ino, 0, 0, {}, fs::file_type::none};
    if (e.type == fs::file_type::regular) {
      e.size = static_cast<unsigned long long>(st.st_size);
      // The time is kept in nanoseconds, so a rewrite within the same second still shows.
      e.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    } else if (e.type == fs::file_type::symlink) {
      e.linkTarget = fs::read_symlink(it->path(), ec).string();
      struct stat target {};
      // stat follows the link and gives the kind of what it leads to, or not_found when the link
      // dangles.
      e.targetType = ::stat(it->path().c_str(), &target) == 0 ? TypeOf(target.st_mode) : fs::file_type::not_found;
    }
    // Lexical on purpose: fs::relative resolves symlinks, and a link to
    // /dev/zero must be named as the link, never as "../../dev/zero".
    snap[it->path().lexically_relative(path_).string()] = e;
  }
  return snap;
}

// A run that turns out-fifo.bmp into a file gives "replaced: out-fifo.bmp was a FIFO, is a file";
// equal snapshots give no lines. Only symlink changes say where they now lead.
std::vector<std::string> HostileFolder::Differences(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> lines;
  for (const auto& [name, e] : before) {
    const auto found = after.find(name);
    if (found == after.end()) {
      lines.push_back("removed: " + name);
    } else if (found->second.type != e.type) {
      lines.push_back(std::string("replaced: ") + name + " was a " + TypeName(e.type) + ", is a " +
                      TypeName(found->second.type));
    } else if (found->second != e) {
      lines.push_back("changed: " + name +
                      (e.type == fs::file_type::symlink
                           ? std::string(" (now leads to a ") + TypeName(found->second.targetType) + ")"
                           : std::string()));
    }
  }
  for (const auto& [name, e] : after)
    if (!before.contains(name)) lines.push_back(std::string("left behind: ") + name + " (" + TypeName(e.type) + ")");
  return lines;
}

void HostileFolder::Restore(const Snapshot& before, const Snapshot& after) {
  std::set<std::string> touched;
  for (const auto& [name, e] : before) {
    const auto found = after.find(name);
    // Any removal, change or addition marks its whole top-level entry, so one changed file deep in
    // xdg rebuilds all of xdg.
    if (found == after.end() || found->second != e) touched.insert(TopName(name));
  }
  for (const auto& [name, e] : after)
    if (!before.contains(name)) touched.insert(TopName(name));
  for (const std::string& top : touched) {
    // Only ever a plain name inside the folder.
    if (top.empty() || top == "." || top == ".." || top.find('/') != std::string::npos)
      throw std::logic_error("refusing to restore \"" + top + "\" outside " + path_.string());
    std::error_code ec;
    // remove_all deletes a symlink, not its target, so out-full.bmp loses only its link to
    // /dev/full; errors are ignored.
    fs::remove_all(path_ / top, ec);
    // Names with no maker, such as a file a run left behind, are only deleted.
    if (const auto make = makers_.find(top); make != makers_.end()) make->second(path_ / top);
  }
}
