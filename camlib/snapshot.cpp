#include "camlib/snapshot.h"

#include <fcntl.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "camlib/messages.h"
#include "camlib/pipeline.h"
#include "platform/byte_order.h"

namespace pixlink {
namespace {

constexpr const char* kCaption = "pixlink";

// A file written under a temporary name and renamed into place on Commit.
struct TempFile {
  std::string target, temp;
  std::FILE* file = nullptr;
};

bool OpenTemp(TempFile& t, const std::string& target) {
  t.target = target;
  // Only a regular file is replaced: a folder, FIFO or device at the name is left alone.
  struct stat st {};
  if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  // Created like an ordinary file (0666 less the umask), under a name no one else uses.
  static std::atomic<unsigned> serial{0};
  t.temp = target + ".tmp" + std::to_string(getpid()) + "." + std::to_string(serial++);
  const int fd = open(t.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  t.file = fdopen(fd, "wb");
  if (t.file == nullptr) {
    close(fd);
    unlink(t.temp.c_str());
    return false;
  }
  return true;
}

bool Commit(TempFile& t) {
  bool ok = std::fflush(t.file) == 0 && !std::ferror(t.file);
  ok = std::fclose(t.file) == 0 && ok;
  t.file = nullptr;
  if (ok) ok = std::rename(t.temp.c_str(), t.target.c_str()) == 0;
  if (!ok) unlink(t.temp.c_str());
  return ok;
}

void Abandon(TempFile& t) {
  if (t.file != nullptr) std::fclose(t.file);
  t.file = nullptr;
  unlink(t.temp.c_str());
}

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void JumpBack(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(error->jump, 1);
}

// Kept free of objects with destructors: libjpeg errors leave through longjmp.
int CompressRows(std::FILE* file, std::uint8_t* rgb, std::uint32_t width, std::uint32_t height, int quality) {
  jpeg_compress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JumpBack;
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
  const int ok = CompressRows(file.file, rgb, width, height, quality & 0xFF);
  delete[] rgb;
  if (!ok || !Commit(file)) {
    Abandon(file);
    ShowMessage(MessageKind::kError, kCaption, "Write Error");
    return 0;
  }
  return 1;
}

int WriteBmpFile(const std::string& path, std::uint8_t* picture, std::uint32_t width, std::uint32_t height) {
  const std::uint32_t pixelBytes = width * height * 3;
  ReverseRowOrder(picture, width * 3, height);
  std::uint8_t header[54] = {};
  header[0] = 'B';
  header[1] = 'M';
  PutLE32(header + 2, 54 + pixelBytes);
  PutLE32(header + 10, 54);
  PutLE32(header + 14, 40);
  PutLE32(header + 18, width);
  PutLE32(header + 22, height);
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
  if (std::fwrite(data, 1, size, file.file) != size || !Commit(file)) Abandon(file);
}

}  // namespace pixlink
