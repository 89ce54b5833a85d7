#pragma once
// CameraLink: the camera's requests and the frame reader over a driver link.
// Geometry is set by the host thread and read by the reading thread at the
// start of each frame. One thread reads frames at a time.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "camlib/driver_link.h"

namespace pixlink {

inline constexpr std::uint32_t kReadBufferBytes = 524800;

struct LinkGeometry {
  std::uint32_t rowBytes, rows, blockSize, frameBytes, reads, finalBytes;
};
LinkGeometry ComputeLinkGeometry(std::uint32_t rowBytes, std::uint32_t rows);

class CameraLink {
 public:
  explicit CameraLink(std::unique_ptr<DriverLink> link);
  virtual ~CameraLink() = default;

  // Opens the device once: port control 1, 0, 1 and the interface selection.
  bool Open();
  bool IsOpen() const { return open_; }

  // A call with either value 0 changes nothing.
  void SetGeometry(std::uint32_t rowBytes, std::uint32_t rows);
  LinkGeometry Geometry() const;

  // 1 a complete frame, 0 a frame that ended wrongly, -1 a read that failed
  // (or gave up at the deadline, or was aborted).
  // `destination` holds at least `capacity` bytes.
  int ReadFrame(std::uint8_t* destination, std::size_t capacity, ReadDeadline deadline = std::nullopt);
  // From any thread: see DriverLink::AbortReads.
  void AbortReads(bool on) { link_->AbortReads(on); }

  bool PortControl(std::uint16_t value);
  bool SampleWidth(bool wide);
  bool FullFrame(bool on);
  bool RestartLongExposure();
  bool FrameCounter(std::uint8_t& counter);
  bool WriteRegister(std::uint8_t reg, std::uint32_t value);
  bool WriteEeprom(std::uint16_t address, std::uint16_t word);
  bool ReadEeprom(std::uint16_t address, std::uint16_t& word);
  void Delay(int milliseconds) { link_->Delay(milliseconds); }

 private:
  bool ToDevice(std::uint8_t request, std::uint16_t value, std::uint16_t index);

  std::unique_ptr<DriverLink> link_;
  bool open_ = false;
  std::atomic<std::uint32_t> rowBytes_{0}, rows_{0};
  std::array<std::vector<std::uint8_t>, kReadSlots> buffers_;
};

}  // namespace pixlink
