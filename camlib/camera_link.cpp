/*
 * Wraps a DriverLink with the camera's control requests and a frame reader. ComputeLinkGeometry
 * turns the row geometry that SetGeometry stores into a block size, a read count and the expected
 * size of the last read. ReadFrame keeps kReadSlots block reads queued in a ring of buffers,
 * copies each full block into the caller's buffer, and checks that the frame ends with exactly the
 * expected final size. It resynchronises once on a short block and always drains its queued reads
 * before returning. Register and EEPROM requests pack their arguments into the control request's
 * value and index fields.
 */
#include "camlib/camera_link.h"

#include <cstring>

namespace pixlink {

LinkGeometry ComputeLinkGeometry(std::uint32_t rowBytes, std::uint32_t rows) {
  LinkGeometry g{};
  g.rowBytes = rowBytes;
  g.rows = rows;
  // Frames of 384 rows or more read 128 rows per block, smaller ones 64.
  g.blockSize = rowBytes * (rows >= 384 ? 128 : 64);
  g.frameBytes = rowBytes * rows;
  // There is always one more read than whole blocks: 1000-byte rows × 500 give 128,000-byte
  // blocks, 4 reads and a final 116,000 bytes, while 512 rows give 5 reads with a final read of 0
  // bytes.
  g.reads = g.blockSize ? g.frameBytes / g.blockSize + 1 : 0;
  g.finalBytes = g.blockSize ? g.frameBytes % g.blockSize : 0;
  return g;
}

CameraLink::CameraLink(std::unique_ptr<DriverLink> link) : link_(std::move(link)) {
  for (auto& b : buffers_) b.resize(kReadBufferBytes);
}

bool CameraLink::Open() {
  // Repeated calls do nothing once opened; the open sequence is port control 1, 0, 1 and then
  // interface selection.
  if (open_) return true;
  if (!link_->Open()) return false;
  if (!PortControl(1) || !PortControl(0) || !PortControl(1)) return false;
  link_->SelectInterface(1, 0);
  open_ = true;
  return true;
}

void CameraLink::SetGeometry(std::uint32_t rowBytes, std::uint32_t rows) {
  if (rowBytes == 0 || rows == 0) return;
  rowBytes_.store(rowBytes, std::memory_order_relaxed);
  rows_.store(rows, std::memory_order_relaxed);
}

LinkGeometry CameraLink::Geometry() const {
  return ComputeLinkGeometry(rowBytes_.load(std::memory_order_relaxed), rows_.load(std::memory_order_relaxed));
}

int CameraLink::ReadFrame(std::uint8_t* destination, std::size_t capacity, ReadDeadline deadline) {
  const LinkGeometry g = Geometry();
  // No geometry set, or a block larger than a slot buffer, gives 0 without submitting any read.
  if (g.blockSize == 0 || g.blockSize > kReadBufferBytes) return 0;
  const std::uint32_t block = g.blockSize;
  auto issue = [&](int slot) { link_->SubmitRead(slot, buffers_[slot].data(), block); };

  for (int slot = 0; slot < kReadSlots; ++slot) issue(slot);
  std::uint32_t issued = kReadSlots, completed = 0;
  int current = 0;
  bool resynchronised = false;
  int result = -1;
  std::size_t position = 0;
  for (;;) {
    ++completed;
    const std::uint32_t remaining = issued - completed;
    const std::int64_t got = link_->WaitRead(current, deadline);
    // A failure, a timeout or an impossible size ends the frame with -1, but the queued reads are
    // still drained below.
    if (got < 0 || got > block) {
      result = -1;
      break;
    }
    const auto bytes = static_cast<std::uint32_t>(got);
    // The last expected read must bring exactly finalBytes and still fit the capacity; otherwise
    // the result is 0.
    if (completed == issued) {  // the frame's final read
      const bool good = bytes == g.finalBytes && position + bytes <= capacity;
      if (good && bytes != 0) std::memcpy(destination + position, buffers_[current].data(), bytes);
      result = good ? 1 : 0;
      break;
    }
    if (bytes == block) {
      if (position + block > capacity) {
        result = 0;
        break;
      }
      std::memcpy(destination + position, buffers_[current].data(), block);
      position += block;
      // A slot is resubmitted only while the frame still needs reads; after that the queue empties
      // as the last reads complete.
      if (issued < g.reads) {
        issue(current);
        ++issued;
      }
      current = (current + 1) % kReadSlots;
      continue;
    }
    // A short block: the reads are out of step with the frames.
    if (resynchronised) {
      result = 0;
      break;
    }
    const int b = current;
    if (remaining == 1) {
      issue((b + 2) % kReadSlots);
      issue((b + 3) % kReadSlots);
    } else if (remaining == 2) {
      issue((b + 3) % kReadSlots);
    }
    issue(b);
    issued = kReadSlots;
    completed = 0;
    position = 0;
    resynchronised = true;
    current = (b + 1) % kReadSlots;
  }
  // Drain: no read buffer may stay in use after return.
  const std::uint32_t outstanding = issued - completed;
  // A read that gave up has passed its deadline: the rest give up at once too.
  for (std::uint32_t k = 1; k <= outstanding; ++k)
    link_->WaitRead((current + static_cast<int>(k)) % kReadSlots, deadline);
  return result;
}

bool CameraLink::ToDevice(std::uint8_t request, std::uint16_t value, std::uint16_t index) {
  return link_->Control({Direction::kToDevice, request, value, index}, nullptr, 0);
}

bool CameraLink::PortControl(std::uint16_t value) { return ToDevice(kReqPortControl, value, 15); }
bool CameraLink::SampleWidth(bool wide) { return ToDevice(kReqReadout, 2, wide ? 1 : 0); }
bool CameraLink::FullFrame(bool on) { return ToDevice(kReqReadout, 0, on ? 1 : 0); }
bool CameraLink::RestartLongExposure() { return ToDevice(kReqReadout, 3, 0); }

bool CameraLink::FrameCounter(std::uint8_t& counter) {
  return link_->Control({Direction::kFromDevice, kReqFrameCounter, 0, 0}, &counter, 1);
}

bool CameraLink::WriteRegister(std::uint8_t reg, std::uint32_t value) {
  // The 24-bit value is split: bits 8–23 go into the request value, the register number into the
  // high byte of the index and bits 0–7 into its low byte. Register 99 with 0x2CC000 gives value
  // 0x2CC0 and index 0x6300; bits above 23 are lost.
  const auto high = static_cast<std::uint16_t>((value >> 8) & 0xFFFF);
  const auto index = static_cast<std::uint16_t>((reg << 8) | (value & 0xFF));
  return ToDevice(kReqRegisterWrite, high, index);
}

bool CameraLink::WriteEeprom(std::uint16_t address, std::uint16_t word) {
  std::uint8_t status = 0;
  // Sent as a from-device request, so the device can return a status byte; only kEepromStatusOk
  // counts as success.
  return link_->Control({Direction::kFromDevice, kReqEepromWrite, word, address}, &status, 1) &&
         status == kEepromStatusOk;
}

bool CameraLink::ReadEeprom(std::uint16_t address, std::uint16_t& word) {
  std::uint8_t data[3] = {0, 0, 0};
  if (!link_->Control({Direction::kFromDevice, kReqEepromRead, 0, address}, data, 3) || data[2] != kEepromStatusOk)
    return false;
  // The word arrives high byte first, followed by a status byte that must equal kEepromStatusOk.
  word = static_cast<std::uint16_t>((data[0] << 8) | data[1]);
  return true;
}

}  // namespace pixlink
