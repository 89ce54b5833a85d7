#pragma once
// The boundary between the library and the camera: vendor control requests and
// queued bulk reads. Two implementations: USB (libusb) and a simulated camera.
// Reads complete in the order issued; up to four may be outstanding, one per slot.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace pixlink {

enum class Direction : std::uint8_t { kToDevice = 0, kFromDevice = 1 };

struct ControlRequest {
  Direction direction;
  std::uint8_t request;
  std::uint16_t value;
  std::uint16_t index;
};

// Request codes the camera understands.
inline constexpr std::uint8_t kReqPortControl = 1;
inline constexpr std::uint8_t kReqReadout = 10;  // value 2 sample width, 0 full frame, 3 restart long exposure
inline constexpr std::uint8_t kReqEepromWrite = 16;
inline constexpr std::uint8_t kReqEepromRead = 17;
inline constexpr std::uint8_t kReqFrameCounter = 23;
inline constexpr std::uint8_t kReqRegisterWrite = 24;
inline constexpr std::uint8_t kEepromStatusOk = 8;
inline constexpr int kReadSlots = 4;

// When a wait for a read gives up; none: when the read completes or reads are aborted.
using ReadDeadline = std::optional<std::chrono::steady_clock::time_point>;

class DriverLink {
 public:
  virtual ~DriverLink() = default;
  // Opens the device; false when there is none.
  virtual bool Open() = 0;
  // Selects the device's configuration and interface once after opening.
  virtual bool SelectInterface(std::uint8_t configuration, std::uint8_t interface) = 0;
  // One control request with its data stage (in or out, may be empty).
  virtual bool Control(const ControlRequest& request, std::uint8_t* data, std::uint16_t length) = 0;
  // Queues one bulk read of `length` bytes into `buffer` on `slot`.
  virtual bool SubmitRead(int slot, std::uint8_t* buffer, std::uint32_t length) = 0;
  // Waits for the read of `slot`: bytes transferred, or -1 when it failed,
  // the deadline passed or reads are aborted. A read that gives up is
  // cancelled before this returns: its buffer is free again.
  virtual std::int64_t WaitRead(int slot, ReadDeadline deadline) = 0;
  // From any thread: while on, every wait for a read ends at once with -1
  // (a stop must not wait for a camera that is slow or silent).
  virtual void AbortReads(bool on) = 0;
  // A pause of the set-up sequences (the simulated camera may shorten it).
  virtual void Delay(int milliseconds) = 0;
};

}  // namespace pixlink
