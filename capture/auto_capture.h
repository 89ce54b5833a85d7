#pragma once
// Timed automatic capture of a capture window: the next file name of a
// record, and the check that runs once for every frame the window handles and
// writes the window's snapshot when the interval has passed. There is no
// timer, so capture happens only while frames arrive.
// Qt-free. Thread-bound: the user-interface thread (the frame handling).

#include <cstdint>
#include <functional>
#include <string>

#include "capture/auto_capture_record.h"
#include "platform/picture.h"
#include "platform/picture_file.h"

// Seconds since 1970-01-01 00:00 UTC; injected so that tests run on a clock of their own.
using AutoCaptureClock = std::function<std::int64_t()>;
// The system clock in whole seconds.
std::int64_t SystemSeconds();

// The file name of running ID `id` under the record's folder and prefix:
// folder/prefixID.JPG (type 0), .TIF (type 2), .BMP (every other type). The
// ID is written as a signed 32-bit number, as the names always were.
std::string AutoCaptureFileName(const AutoCaptureRecord& rec, std::uint32_t id);

// Advances the running ID and returns the name of the next file. A name that
// is already taken in the folder (by a file, a folder or a link, even a
// dangling one) is passed over, so an earlier series is never overwritten:
// the running ID ends at the number of the name returned.
std::string NextAutoCaptureFile(AutoCaptureRecord& rec);

struct AutoCaptureResult {
  enum class Status { kNotDue, kWritten, kFailed };
  Status status = Status::kNotDue;
  std::string path;    // the file written, or the one that could not be
  std::string error;   // why it could not (kFailed), with the file
  std::string reason;  // why alone, as a catalogued reason (capture_reasons.h) or a writer's
};

// The window's running copy of the record and what its captures came to.
class AutoCaptureRun {
 public:
  explicit AutoCaptureRun(AutoCaptureClock clock = SystemSeconds) : clock_(std::move(clock)) {}

  // The record that runs; the window copies the application's into it and
  // sets its enabled flag through the start and stop commands.
  AutoCaptureRecord rec;

  // Once per handled frame, with the window's snapshot (either row order;
  // the file is written upright). Due when enabled and more than the
  // interval has passed since the last capture (equal is not enough); then
  // the time of the last capture becomes now and the snapshot goes to the
  // next file name. A file that cannot be written (a missing or empty
  // folder, a full disk) is counted and reported, and capture goes on with
  // the next number.
  // A TIFF carries the calibration when one is given.
  AutoCaptureResult OnFrame(const Picture& snapshot, const PictureCalibration* calibration = nullptr);

  // Files that could not be written since the run was made.
  std::uint32_t Failures() const { return failures_; }
  // The last failure, for the status bar ("" when none).
  const std::string& LastError() const { return lastError_; }

 private:
  AutoCaptureClock clock_;
  std::uint32_t failures_ = 0;
  std::string lastError_;
};
