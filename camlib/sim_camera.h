#pragma once
// A simulated camera behind the driver link: register file that records every
// write, EEPROM words with status, a frame counter advancing at a frame rate,
// and GRBG Bayer frames of a synthetic scene in the geometry the read-out
// requests select, served read by read with the exact final transfer.
// Faults can be injected for tests. Thread-safe.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "camlib/driver_link.h"

namespace pixlink {

struct SimOptions {
  double framesPerSecond = 30.0;        // 0: frames as fast as they are read
  double delayScale = 1.0;              // set-up pauses are multiplied by this
  bool stampFrames = false;             // draw the frame number as 16 bright/dark blocks near the bottom
  std::uint64_t unplugAfterFrames = 0;  // unplugged once this many frames were served (0: never)
};

class SimulatedCamera {
 public:
  explicit SimulatedCamera(SimOptions options = {});

  // Device side (used through SimLink).
  bool Open();
  bool Control(const ControlRequest& request, std::uint8_t* data, std::uint16_t length);
  bool Submit(int slot, std::uint8_t* buffer, std::uint32_t length);
  std::int64_t Wait(int slot, ReadDeadline deadline = std::nullopt);
  void AbortReads(bool on);
  void Delay(int milliseconds) const;

  struct RegisterWrite {
    std::uint8_t reg;
    std::uint32_t value;
  };
  std::vector<RegisterWrite> RegisterWrites() const;
  std::vector<ControlRequest> Requests() const;
  void ClearLog();
  std::uint16_t EepromWord(std::uint16_t address) const;
  void SetEepromWord(std::uint16_t address, std::uint16_t word);
  std::uint64_t FramesStarted() const;
  bool Opened() const;

  // Faults. Counts apply to the frames that start next.
  void SetPresent(bool present);            // absent: Open fails
  void Unplug();                            // every later request and read fails
  void ShortBlockInNextFrames(int frames);  // the frame ends early with a half read
  void WrongFinalInNextFrames(int frames);  // the frame is 512 bytes short
  void FailRegisterWriteNumber(int n);      // the n-th register write from now fails
  void FailEepromWrites(bool fail);         // EEPROM writes are not stored
  // Frames of exactly this many bytes (0: the read-out geometry's size).
  void SetFrameSizeOverride(std::uint32_t bytes);
  // Hot pixels at (x, y) of the frame as the pipeline sees it after the field merge.
  void SetDeadPixels(std::vector<std::pair<std::uint16_t, std::uint16_t>> pixels);

  // Rows [first, end) of a picture of `height` rows that carry the frame stamp;
  // block b covers columns 128·b … 128·b + 127 of the region and is bright for bit b.
  static std::pair<int, int> StampRows(int height) { return {height * 229 / 240, height * 236 / 240}; }

  // Scene colour (R, G, B) at picture position (x of width, y of height) in frame `frame`.
  static void SceneColour(int x, int width, int y, int height, std::uint64_t frame, std::uint8_t rgb[3]);

 private:
  struct Pending {
    int slot;
    std::uint8_t* buffer;
    std::uint32_t length;
    bool failed;
  };
  struct Geometry {
    std::uint32_t rowBytes, rows;
    int kind;  // 0: mode 0, 1: full frame, 2: modes 2 and 3
    bool wide;
  };
  Geometry CurrentGeometry() const;
  // False when the deadline passed or reads were aborted before the frame was due.
  bool StartFrame(std::unique_lock<std::mutex>& lock, const ReadDeadline& deadline);
  void RenderFrame(const Geometry& g, std::uint64_t frame);
  std::int64_t Serve(Pending& p);
  std::uint8_t FrameCounter();

  const SimOptions options_;
  const std::chrono::steady_clock::time_point start_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // a read waiting for its frame's time, woken by AbortReads
  bool aborted_ = false;
  bool present_ = true, opened_ = false, unplugged_ = false, failEepromWrites_ = false;
  int failRegisterWrite_ = 0;
  std::map<std::uint8_t, std::uint32_t> registers_;
  std::vector<RegisterWrite> writes_;
  std::vector<ControlRequest> requests_;
  std::vector<std::uint16_t> eeprom_;
  bool wide_ = false, fullFrame_ = false;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> deadPixels_;
  int shortFrames_ = 0, wrongFinalFrames_ = 0;
  std::uint32_t frameSizeOverride_ = 0;

  std::deque<Pending> queue_;
  std::map<int, std::int64_t> done_;  // completed slot → bytes
  std::vector<std::uint8_t> frame_;
  std::uint32_t frameBytes_ = 0, position_ = 0;
  bool inFrame_ = false, zeroLengthPending_ = false, shortThisFrame_ = false;
  std::uint64_t frames_ = 0, counterReads_ = 0;
  std::chrono::steady_clock::time_point nextFrameAt_;
  Geometry cachedGeometry_{0, 0, -1, false};
  std::vector<std::uint8_t> base_;
};

class SimLink final : public DriverLink {
 public:
  explicit SimLink(std::shared_ptr<SimulatedCamera> camera) : camera_(std::move(camera)) {}
  bool Open() override { return camera_->Open(); }
  bool SelectInterface(std::uint8_t, std::uint8_t) override { return camera_->Opened(); }
  bool Control(const ControlRequest& r, std::uint8_t* data, std::uint16_t length) override {
    return camera_->Control(r, data, length);
  }
  bool SubmitRead(int slot, std::uint8_t* buffer, std::uint32_t length) override {
    return camera_->Submit(slot, buffer, length);
  }
  std::int64_t WaitRead(int slot, ReadDeadline deadline) override { return camera_->Wait(slot, deadline); }
  void AbortReads(bool on) override { camera_->AbortReads(on); }
  void Delay(int milliseconds) override { camera_->Delay(milliseconds); }

 private:
  std::shared_ptr<SimulatedCamera> camera_;
};

}  // namespace pixlink
