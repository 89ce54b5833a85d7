/*
 * Writes a picture as a JPEG, a BMP or raw bytes. Each goes through a temporary file in the
 * target's folder that is renamed over the target only after every byte was written and flushed,
 * and is removed on failure. The picture is taken as 3-byte pixels in B, G, R order: the JPEG path
 * swaps them into a separate RGB copy, while the BMP path writes them unchanged. JPEG and BMP
 * failures show an error message and return 0; raw writes fail silently.
 */
#include "camlib/snapshot.h"

#include <fcntl.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "camlib/messages.h"
#include "camlib/pipeline.h"
#include "platform/atomic_file.h"
#include "platform/byte_order.h"

namespace pixlink {
namespace {

constexpr const char* kCaption = "pixlink";

// A file written under a hidden temporary name inside the target's folder,
// opened once, and renamed into place on Commit: a folder swapped for a link
// meanwhile cannot split the two, and the temporary name fits whenever the
// target's does (see AtomicTemporaryName).
struct TempFile {
  int folder = -1;
  std::string name, temp;
  std::FILE* file = nullptr;
};

void CloseFolder(TempFile& t) {
  if (t.folder >= 0) close(t.folder);
  t.folder = -1;
}

bool OpenTemp(TempFile& t, const std::string& target) {
  const std::string::size_type slash = target.rfind('/');
  // With no slash the folder is "." and with only a leading slash it is "/". A path ending in "/"
  // leaves an empty name and is rejected.
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  t.name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (t.name.empty() || t.name == "." || t.name == "..") return false;
  t.folder = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (t.folder < 0) return false;
  // Only a regular file is replaced: a folder, FIFO or device at the name is left alone.
  struct stat st {};
  // A missing target is accepted, since the stat failing simply skips the check.
  if (fstatat(t.folder, t.name.c_str(), &st, 0) == 0 && !S_ISREG(st.st_mode)) {
    CloseFolder(t);
    return false;
  }
  // Created like an ordinary file (0666 less the umask), under a name no one else uses.
  const long nameMax = fpathconf(t.folder, _PC_NAME_MAX);
  int fd = -1;
  // Up to 100 fresh names are tried. Only a name collision retries; any other error stops at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    t.temp = AtomicTemporaryName(t.name, nameMax, UniqueTemporaryPart());
    fd = openat(t.folder, t.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    CloseFolder(t);
    return false;
  }
  t.file = fdopen(fd, "wb");
  if (t.file == nullptr) {
    close(fd);
    // The fd is closed by hand because no FILE owns it yet.
    unlinkat(t.folder, t.temp.c_str(), 0);
    CloseFolder(t);
    return false;
  }
  return true;
}

bool Commit(TempFile& t) {
  // The file is closed even when the flush failed, and t.file is cleared, so a following Abandon
  // never closes it twice.
  bool ok = std::fflush(t.file) == 0 && !std::ferror(t.file);
  ok = std::fclose(t.file) == 0 && ok;
  t.file = nullptr;
  // Both names are relative to the same folder descriptor, so the rename stays inside the folder
  // that was opened.
  if (ok) ok = renameat(t.folder, t.temp.c_str(), t.folder, t.name.c_str()) == 0;
  if (!ok) unlinkat(t.folder, t.temp.c_str(), 0);
  CloseFolder(t);
  return ok;
}

// After a failed Commit everything is already released, so this only acts when Commit was never
// reached.
void Abandon(TempFile& t) {
  if (t.file != nullptr) std::fclose(t.file);
  t.file = nullptr;
  if (t.folder >= 0) unlinkat(t.folder, t.temp.c_str(), 0);
  CloseFolder(t);
}

// The cast in JumpBack relies on session being the first member, because info->err points at it.
struct JpegError {
  jpeg_error_mgr session;
  std::jmp_buf jump;
};

void JumpBack(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  // Replaces libjpeg's default error exit, which would end the process, with a jump back into
  // CompressRows.
  std::longjmp(error->jump, 1);
}

// Kept free of objects with destructors: libjpeg errors leave through longjmp.
int CompressRows(std::FILE* file, std::uint8_t* rgb, std::uint32_t width, std::uint32_t height, int quality) {
  jpeg_compress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.session);
  error.session.error_exit = JumpBack;
  // Returns 0 after any libjpeg error raised between here and the end.
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    return 0;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  for (std::uint32_t y = 0; y < height; ++y) {
    // Rows are packed at width·3 bytes with no padding.
    JSAMPROW row = rgb + static_cast<std::size_t>(y) * width * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return 1;
}

}  // namespace

int WriteJpegFile(const std::string& path, const std::uint8_t* picture, std::uint32_t width, std::uint32_t height,
                  int quality) {
  if (picture == nullptr) {
    ShowMessage(MessageKind::kError, kCaption, "No Image!");
    return 0;
  }
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 3;
  std::uint8_t* rgb = new (std::nothrow) std::uint8_t[bytes];
  if (rgb == nullptr) {
    ShowMessage(MessageKind::kError, kCaption, "memory is over!");
    return 0;
  }
  for (std::size_t p = 0; p < bytes; p += 3) {
    // B and R are swapped into a separate buffer, so the caller's picture is left unchanged.
    rgb[p] = picture[p + 2];
    rgb[p + 1] = picture[p + 1];
    rgb[p + 2] = picture[p];
  }
  TempFile file;
  if (!OpenTemp(file, path)) {
    delete[] rgb;
    ShowMessage(MessageKind::kError, kCaption, "JpegFile :\nCan't open " + path + "\n");
    ShowMessage(MessageKind::kError, kCaption, "Write Error");
    return 0;
  }
  // The mask limits quality to 0..255 (for example, 300 becomes 44), and libjpeg then clamps it to
  // 1..100.
  const int ok = CompressRows(file.file, rgb, width, height, quality & 0xFF);
  delete[] rgb;
  // When compression fails, Commit is skipped and Abandon closes and deletes the temporary file.
  if (!ok || !Commit(file)) {
    Abandon(file);
    ShowMessage(MessageKind::kError, kCaption, "Write Error");
    return 0;
  }
  return 1;
}

int WriteBmpFile(const std::string& path, std::uint8_t* picture, std::uint32_t width, std::uint32_t height) {
  const std::uint32_t pixelBytes = width * height * 3;
  // The positive height below marks the rows as bottom-up, so the picture is flipped in place
  // first. The caller's buffer stays flipped afterwards.
  ReverseRowOrder(picture, width * 3, height);
  std::uint8_t header[54] = {};
  header[0] = 'B';
  header[1] = 'M';
  // File size is the 54-byte header plus the pixels; for example, 640×480 gives 921654. The pixels
  // start at offset 54 after the 40-byte info header.
  PutLE32(header + 2, 54 + pixelBytes);
  PutLE32(header + 10, 54);
  PutLE32(header + 14, 40);
  PutLE32(header + 18, width);
  PutLE32(header + 22, height);
  // One plane at 24 bits per pixel.
  PutLE16(header + 26, 1);
  PutLE16(header + 28, 24);
  TempFile file;
  if (!OpenTemp(file, path)) {
    ShowMessage(MessageKind::kError, kCaption, "can't create file");
    return 0;
  }
  const bool written = std::fwrite(header, 1, sizeof header, file.file) == sizeof header &&
                       std::fwrite(picture, 1, pixelBytes, file.file) == pixelBytes;
  if (!written || !Commit(file)) {
    Abandon(file);
    ShowMessage(MessageKind::kError, kCaption, "can't create file");
    return 0;
  }
  return 1;
}

void WriteRawFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  TempFile file;
  if (!OpenTemp(file, path)) return;
  // Failures are not reported; the temporary file is removed.
  if (std::fwrite(data, 1, size, file.file) != size || !Commit(file)) Abandon(file);
}

}  // namespace pixlink
