#include "capture/auto_capture.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "capture/capture_reasons.h"

namespace {

// Any directory entry counts as taken, a dangling link too: the writer's
// rename would replace it.
bool NameTaken(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

}  // namespace

std::int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string AutoCaptureFileName(const AutoCaptureRecord& rec, std::uint32_t id) {
  const char* extension = rec.picType == 0 ? ".JPG" : rec.picType == 2 ? ".TIF" : ".BMP";
  return rec.folder + "/" + rec.prefix + std::to_string(static_cast<std::int32_t>(id)) + extension;
}

std::string NextAutoCaptureFile(AutoCaptureRecord& rec) {
  // Every number once at most: a folder holding all of them leaves no name.
  for (std::uint64_t tried = 0; tried <= UINT32_MAX; ++tried) {
    ++rec.id;
    std::string name = AutoCaptureFileName(rec, rec.id);
    if (!NameTaken(name)) return name;
  }
  return {};
}

AutoCaptureResult AutoCaptureRun::OnFrame(const Picture& snapshot, const PictureCalibration* calibration) {
  AutoCaptureResult result;
  if (rec.enabled == 0) return result;
  const std::int64_t now = clock_();
  // A negative interval (a damaged record) would write on every frame; whole
  // seconds keep it to one file a second at most.
  if (!(now - rec.lastTime > std::max<std::int64_t>(rec.interval, 0))) return result;
  rec.lastTime = now;
  std::string error;
  bool written = false;
  // An empty folder would put the files into the root folder.
  if (rec.folder.empty()) {
    error = kReasonNoAutoCapFolder.english;
  } else if (result.path = NextAutoCaptureFile(rec); result.path.empty()) {
    error = kReasonNoFreeFileName.english;
  } else if (snapshot.Empty()) {
    error = kReasonNoPictureYet.english;
  } else {
    written = WritePictureFile(result.path, snapshot, calibration ? *calibration : PictureCalibration{}, &error);
  }
  if (written) {
    result.status = AutoCaptureResult::Status::kWritten;
    return result;
  }
  ++failures_;
  result.status = AutoCaptureResult::Status::kFailed;
  result.reason = error;
  result.error = result.path.empty() ? "自动捕捉的图像无法保存：" + error
                                     : "自动捕捉的图像无法保存到“" + result.path + "”：" + error;
  lastError_ = result.error;
  return result;
}
