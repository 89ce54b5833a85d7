/*
 * Simulates the camera behind the driver link. Control requests update a register map, read-out
 * flags and an EEPROM array, and queued reads are answered in submission order from a synthetic
 * raw frame. Wait drains the queue up to the requested slot; at each frame boundary StartFrame
 * paces to the frame rate, picks the geometry, renders the frame and applies pending fault counts,
 * then Serve hands out its bytes read by read. One mutex guards all state, and StartFrame waits on
 * the condition variable while holding that lock, so other calls run while a read waits for its
 * frame.
 */
#include "camlib/sim_camera.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace pixlink {
namespace {

// Samples per raw row; a wide row stores two bytes per sample, so it is 4096 bytes.
constexpr std::uint32_t kRowLength = 2048;
// The EEPROM starts filled with 0xFFFF, and addresses at or past this count read as 0 and are
// never stored.
constexpr std::uint32_t kEepromWords = 16384;

// Picture rows of each read-out kind and where they sit in the raw frame.
int PictureHeight(int kind) { return kind == 0 ? 240 : kind == 1 ? 1536 : 768; }

// Raw row holding picture row y (the inverse of the pipeline's field merge and crop).
std::uint32_t RawRowOfPicture(int kind, int y) {
  // Kind 0 keeps picture rows as raw rows, and kind 2 crops 72 rows off the top.
  if (kind == 0) return static_cast<std::uint32_t>(y);
  if (kind == 2) return static_cast<std::uint32_t>(y + 72);
  // Full frame: merged row m comes from the first field (raw rows 0..854) when m is even and from
  // the second field (raw rows 855 and up) when odd, 36 rows into each. For example y = 0 gives
  // merged 72 and raw 72, y = 1 gives merged 73 and raw 927, and the last row y = 1535 lands on
  // raw 1694, below the 1710 rows.
  const int merged = y + 72;
  return static_cast<std::uint32_t>((merged % 2) * 855 + merged / 2 + 36);
}

// Raw row holding row m of the frame after the field merge.
std::uint32_t RawRowOfMerged(int kind, int m) {
  // Dead-pixel rows are given in merged coordinates, before the 72-row crop, so only the field
  // interleave is undone here. For example m = 1 maps to raw 891.
  if (kind != 1) return static_cast<std::uint32_t>(m);
  return static_cast<std::uint32_t>((m % 2) * 855 + m / 2 + 36);
}

// The Bayer sample of an RGB colour at picture position (x, y): rows G R G R…, B G B G….
std::uint8_t BayerSample(int x, int y, const std::uint8_t rgb[3]) {
  // Picture position (0,0) gets green, (1,0) red and (0,1) blue.
  if (y % 2 == 0) return x % 2 == 0 ? rgb[1] : rgb[0];
  return x % 2 == 0 ? rgb[2] : rgb[1];
}

void PutSample(std::uint8_t* row, std::uint32_t x, bool wide, std::uint8_t v) {
  if (!wide) {
    row[x] = v;
  } else {
    // 12-bit value v·16 + v/16: first byte bits 11..4, second byte bits 3..0.
    row[2 * x] = v;
    row[2 * x + 1] = static_cast<std::uint8_t>(v >> 4);
  }
}

struct Square {
  int x0, x1, y0, y1;
};
// The square is a tenth of the width and moves 7 steps of travel/60 per frame, wrapping modulo 60.
// Because 7 and 60 share no factor, it visits all 60 positions once per 60 frames. With width
// 2048, frame 1 puts x0 at 215, and with height 240 the rows are 195..224.
Square MovingSquare(int width, int height, std::uint64_t frame) {
  const int size = width / 10;
  const int travel = width - size;
  const int x0 = static_cast<int>((frame * 7 % 60) * static_cast<std::uint64_t>(travel) / 60);
  return {x0, x0 + size, height * 13 / 16, height * 15 / 16};
}

// The top half is grey 96 with six colour patches, the third quarter is a horizontal ramp from 0
// up to 220, and the bottom quarter is grey 64.
void StaticScene(int x, int width, int y, int height, std::uint8_t rgb[3]) {
  static constexpr std::uint8_t kPatches[6][3] = {{200, 40, 40},  {40, 200, 40},  {40, 40, 200},
                                                  {200, 200, 40}, {40, 200, 200}, {200, 40, 200}};
  std::uint8_t grey = 64;
  if (y < height / 2) {
    grey = 96;
    const int patch = x * 6 / width;
    const int inPatch = x * 6 % width;  // position inside the patch, in units of width/6
    // A patch fills the middle three quarters of its sixth of the width, and rows height/8 to
    // 3·height/8. With width 2048, x = 100 gives inPatch 600 (a patch), while x = 30 gives 180
    // (grey).
    if (y >= height / 8 && y < height * 3 / 8 && inPatch >= width / 8 && inPatch < width * 7 / 8) {
      std::memcpy(rgb, kPatches[patch], 3);
      return;
    }
  } else if (y < height * 3 / 4) {
    grey = static_cast<std::uint8_t>(x * 220 / width);
  }
  rgb[0] = rgb[1] = rgb[2] = grey;
}

}  // namespace

// Matches what RenderFrame draws for the scene and the square. The frame stamp and dead pixels are
// not included.
void SimulatedCamera::SceneColour(int x, int width, int y, int height, std::uint64_t frame, std::uint8_t rgb[3]) {
  const Square s = MovingSquare(width, height, frame);
  if (x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1) {
    rgb[0] = rgb[1] = rgb[2] = 220;
    return;
  }
  StaticScene(x, width, y, height, rgb);
}

SimulatedCamera::SimulatedCamera(SimOptions options)
    : options_(options), start_(std::chrono::steady_clock::now()), eeprom_(kEepromWords, 0xFFFF) {
  // The first frame is due at once.
  nextFrameAt_ = start_;
}

bool SimulatedCamera::Open() {
  std::lock_guard lock(mutex_);
  if (!present_ || unplugged_) return false;
  opened_ = true;
  return true;
}

bool SimulatedCamera::Opened() const {
  std::lock_guard lock(mutex_);
  return opened_ && !unplugged_;
}

void SimulatedCamera::Delay(int milliseconds) const {
  if (milliseconds <= 0 || options_.delayScale <= 0) return;
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(milliseconds * options_.delayScale));
}

std::uint8_t SimulatedCamera::FrameCounter() {
  // Without a frame rate, every counter read advances the counter, which wraps at 256 through the
  // cast. Otherwise the counter is the number of elapsed frame periods, taken mod 256. For
  // example, 10 s at 30 fps gives 300, which reads as 44.
  if (options_.framesPerSecond <= 0) return static_cast<std::uint8_t>(++counterReads_);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
  return static_cast<std::uint8_t>(static_cast<std::uint64_t>(elapsed.count() * options_.framesPerSecond));
}

bool SimulatedCamera::Control(const ControlRequest& r, std::uint8_t* data, std::uint16_t length) {
  std::lock_guard lock(mutex_);
  // Logged before the open check, so requests that fail are recorded too.
  requests_.push_back(r);
  if (!opened_ || unplugged_) return false;
  switch (r.request) {
    case kReqPortControl:
      return r.direction == Direction::kToDevice;
    case kReqReadout:
      // Other read-out values are accepted but change nothing. The flags take effect only when the
      // next frame starts.
      if (r.value == 2) wide_ = r.index == 1;
      if (r.value == 0) fullFrame_ = r.index == 1;
      return r.direction == Direction::kToDevice;
    case kReqFrameCounter:
      if (length < 1 || data == nullptr) return false;
      data[0] = FrameCounter();
      return true;
    case kReqRegisterWrite: {
      // The countdown makes only the n-th write fail; that write is neither stored nor logged.
      // With n = 2, the first write leaves 1 and succeeds, the second reaches 0 and fails, and
      // later writes succeed.
      if (failRegisterWrite_ > 0 && --failRegisterWrite_ == 0) return false;
      const auto reg = static_cast<std::uint8_t>(r.index >> 8);
      // The register number is the high byte of index, and the value is 24 bits. For example,
      // value 0x2000 with index 0x1B00 writes 0x200000 to register 27, which is what selects kind
      // 0.
      const std::uint32_t value = (static_cast<std::uint32_t>(r.value) << 8) | (r.index & 0xFFu);
      registers_[reg] = value;
      writes_.push_back({reg, value});
      return true;
    }
    case kReqEepromWrite:
      if (length < 1 || data == nullptr) return false;
      // An out-of-range address still succeeds, but reports status 0 instead of kEepromStatusOk.
      if (r.index >= kEepromWords) {
        data[0] = 0;
        return true;
      }
      // With writes failing, the status still reports success.
      if (!failEepromWrites_) eeprom_[r.index] = r.value;
      data[0] = kEepromStatusOk;
      return true;
    case kReqEepromRead:
      if (length < 3 || data == nullptr) return false;
      if (r.index >= kEepromWords) {
        data[0] = data[1] = data[2] = 0;
        return true;
      }
      // The word is returned big-endian, followed by the status byte.
      data[0] = static_cast<std::uint8_t>(eeprom_[r.index] >> 8);
      data[1] = static_cast<std::uint8_t>(eeprom_[r.index]);
      data[2] = kEepromStatusOk;
      return true;
    default:
      return false;
  }
}

bool SimulatedCamera::Submit(int slot, std::uint8_t* buffer, std::uint32_t length) {
  std::lock_guard lock(mutex_);
  // Failed reads are queued as well, so they complete in order with -1.
  const bool failed = !opened_ || unplugged_;
  queue_.push_back({slot, buffer, length, failed});
  return !failed;
}

std::int64_t SimulatedCamera::Wait(int slot, ReadDeadline deadline) {
  std::unique_lock lock(mutex_);
  // Reads complete in the order issued: serve every earlier one first. A
  // read that gives up leaves the queue unserved, so its buffer is free.
  while (done_.find(slot) == done_.end() && !queue_.empty()) {
    Pending p = queue_.front();
    queue_.pop_front();
    std::int64_t result = -1;
    // Reads that were submitted while closed, or that are served while unplugged or aborted,
    // complete with -1 and do not advance the frame.
    if (!p.failed && !unplugged_ && !aborted_) {
      // After a frame ends exactly on a read boundary, the next read returns 0 and closes the
      // frame.
      if (zeroLengthPending_) {
        zeroLengthPending_ = false;
        inFrame_ = false;
        result = 0;
      } else {
        bool started = inFrame_;
        if (!inFrame_) {
          // An unplug is triggered only at a frame boundary, once the configured number of frames
          // has started.
          if (options_.unplugAfterFrames > 0 && frames_ >= options_.unplugAfterFrames) unplugged_ = true;
          // This may block with the lock released, so state can change before it returns.
          if (!unplugged_) started = StartFrame(lock, deadline);
        }
        result = unplugged_ || !started ? -1 : Serve(p);
      }
    }
    done_[p.slot] = result;
  }
  const auto it = done_.find(slot);
  // Each completion is returned once and then erased. A slot that was never submitted returns -1.
  if (it == done_.end()) return -1;
  const std::int64_t result = it->second;
  done_.erase(it);
  return result;
}

std::int64_t SimulatedCamera::Serve(Pending& p) {
  const std::uint32_t remaining = frameBytes_ - position_;
  std::uint32_t n = std::min(p.length, remaining);
  // Injected fault: in the middle of the frame, a read that would not reach the end returns half
  // its length and ends the frame without advancing position_. For example, a 16384-byte read
  // returns 8192, and the next read starts a new frame.
  if (shortThisFrame_ && position_ > 0 && remaining > p.length) {
    n = p.length / 2;
    shortThisFrame_ = false;
    std::memcpy(p.buffer, frame_.data() + position_, n);
    inFrame_ = false;
    return n;
  }
  std::memcpy(p.buffer, frame_.data() + position_, n);
  position_ += n;
  // A short final read ends the frame. For example, a 1751040-byte frame read in 16384-byte blocks
  // gives 106 full reads and then one of 14336.
  if (n < p.length) {
    inFrame_ = false;
  } else if (position_ == frameBytes_) {
    zeroLengthPending_ = true;  // a frame of whole reads ends with a zero-length transfer
  }
  return n;
}

SimulatedCamera::Geometry SimulatedCamera::CurrentGeometry() const {
  Geometry g;
  g.wide = wide_;
  g.rowBytes = kRowLength * (wide_ ? 2 : 1);
  const auto reg27 = registers_.find(27);
  // The full-frame flag wins over register 27.
  if (fullFrame_) {
    g.kind = 1;
    g.rows = 1710;
  } else if (reg27 != registers_.end() && reg27->second == 0x200000) {
    g.kind = 0;
    g.rows = 312;
  } else {
    g.kind = 2;
    g.rows = 855;
  }
  return g;
}

bool SimulatedCamera::StartFrame(std::unique_lock<std::mutex>& lock, const ReadDeadline& deadline) {
  if (options_.framesPerSecond > 0) {
    const auto wakeAt = nextFrameAt_;
    // Waits for the earlier of the due time and the deadline; an abort wakes it through
    // AbortReads.
    const bool due = wake_.wait_until(lock, deadline ? std::min(wakeAt, *deadline) : wakeAt,
                                      [&] { return aborted_ || std::chrono::steady_clock::now() >= wakeAt; });
    if (!due || aborted_) return false;
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / options_.framesPerSecond));
    // A late reader gets at most the next frame at once, rather than a run of overdue frames.
    nextFrameAt_ = std::max(nextFrameAt_ + period, std::chrono::steady_clock::now());
  }
  const Geometry g = CurrentGeometry();
  // frames_ is not yet incremented, so frames are numbered from 0.
  RenderFrame(g, frames_);
  frameBytes_ = g.rowBytes * g.rows;
  if (frameSizeOverride_ != 0) {
    frameBytes_ = frameSizeOverride_;
    // A larger size is zero-filled beyond the rendered rows; a smaller one truncates the frame.
    if (frame_.size() < frameBytes_) frame_.resize(frameBytes_);
  }
  if (wrongFinalFrames_ > 0) {
    --wrongFinalFrames_;
    // This is applied after the override, so the two faults combine.
    frameBytes_ -= 512;
  }
  // Fault counts are used up one per frame started.
  shortThisFrame_ = shortFrames_ > 0;
  if (shortFrames_ > 0) --shortFrames_;
  position_ = 0;
  inFrame_ = true;
  ++frames_;
  return true;
}

void SimulatedCamera::AbortReads(bool on) {
  {
    std::lock_guard lock(mutex_);
    aborted_ = on;
  }
  // Notified after the lock is released, so the woken read can take it at once.
  wake_.notify_all();
}

void SimulatedCamera::RenderFrame(const Geometry& g, std::uint64_t frame) {
  const int height = PictureHeight(g.kind);
  const int width = static_cast<int>(kRowLength);
  // The static scene is rebuilt only when rowBytes, rows or kind change; the initial kind of -1
  // forces the first build. A change of width also changes rowBytes.
  if (g.rowBytes != cachedGeometry_.rowBytes || g.rows != cachedGeometry_.rows || g.kind != cachedGeometry_.kind) {
    base_.assign(static_cast<std::size_t>(g.rowBytes) * g.rows, 0);
    // Rows outside the picture carry a dark level.
    for (std::uint32_t r = 0; r < g.rows; ++r)
      for (int x = 0; x < width; ++x) PutSample(&base_[r * g.rowBytes], x, g.wide, 16);
    for (int y = 0; y < height; ++y) {
      std::uint8_t* row = &base_[RawRowOfPicture(g.kind, y) * g.rowBytes];
      for (int x = 0; x < width; ++x) {
        std::uint8_t rgb[3];
        StaticScene(x, width, y, height, rgb);
        PutSample(row, x, g.wide, BayerSample(x, y, rgb));
      }
    }
    cachedGeometry_ = g;
  }
  // Every frame starts from the cached scene and then adds the square, the stamp and the dead
  // pixels.
  frame_ = base_;
  const Square s = MovingSquare(width, height, frame);
  const std::uint8_t white[3] = {220, 220, 220};
  for (int y = s.y0; y < s.y1; ++y) {
    std::uint8_t* row = &frame_[RawRowOfPicture(g.kind, y) * g.rowBytes];
    for (int x = s.x0; x < s.x1; ++x) PutSample(row, x, g.wide, BayerSample(x, y, white));
  }
  if (options_.stampFrames) {
    const auto [y0, y1] = StampRows(height);
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* row = &frame_[RawRowOfPicture(g.kind, y) * g.rowBytes];
      for (int x = 0; x < width; ++x) {
        // Column block x/128 (16 blocks across 2048) shows bit b of the frame number. For example,
        // frame 5 lights blocks 0 and 2; bits above 15 are not shown.
        const std::uint8_t v = (frame >> (x / 128)) & 1 ? 220 : 16;
        PutSample(row, x, g.wide, v);
      }
    }
  }
  for (const auto& [x, m] : deadPixels_) {
    const std::uint32_t r = RawRowOfMerged(g.kind, m);
    // Dead pixels are written as raw 255 regardless of the Bayer colour. Positions outside the
    // frame are skipped.
    if (x < kRowLength && r < g.rows) PutSample(&frame_[r * g.rowBytes], x, g.wide, 255);
  }
}

std::vector<SimulatedCamera::RegisterWrite> SimulatedCamera::RegisterWrites() const {
  std::lock_guard lock(mutex_);
  // Logs and EEPROM contents are returned as copies taken under the lock.
  return writes_;
}
std::vector<ControlRequest> SimulatedCamera::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}
void SimulatedCamera::ClearLog() {
  std::lock_guard lock(mutex_);
  writes_.clear();
  requests_.clear();
}
std::uint16_t SimulatedCamera::EepromWord(std::uint16_t address) const {
  std::lock_guard lock(mutex_);
  return address < kEepromWords ? eeprom_[address] : 0;
}
void SimulatedCamera::SetEepromWord(std::uint16_t address, std::uint16_t word) {
  std::lock_guard lock(mutex_);
  if (address < kEepromWords) eeprom_[address] = word;
}
std::uint64_t SimulatedCamera::FramesStarted() const {
  std::lock_guard lock(mutex_);
  return frames_;
}
void SimulatedCamera::SetPresent(bool present) {
  std::lock_guard lock(mutex_);
  present_ = present;
}
void SimulatedCamera::Unplug() {
  std::lock_guard lock(mutex_);
  unplugged_ = true;
}
void SimulatedCamera::ShortBlockInNextFrames(int frames) {
  std::lock_guard lock(mutex_);
  // Fault setters replace any pending count; they do not add to it.
  shortFrames_ = frames;
}
void SimulatedCamera::WrongFinalInNextFrames(int frames) {
  std::lock_guard lock(mutex_);
  wrongFinalFrames_ = frames;
}
void SimulatedCamera::FailRegisterWriteNumber(int n) {
  std::lock_guard lock(mutex_);
  failRegisterWrite_ = n;
}
void SimulatedCamera::SetFrameSizeOverride(std::uint32_t bytes) {
  std::lock_guard lock(mutex_);
  frameSizeOverride_ = bytes;
}
void SimulatedCamera::FailEepromWrites(bool fail) {
  std::lock_guard lock(mutex_);
  failEepromWrites_ = fail;
}
void SimulatedCamera::SetDeadPixels(std::vector<std::pair<std::uint16_t, std::uint16_t>> pixels) {
  std::lock_guard lock(mutex_);
  deadPixels_ = std::move(pixels);
}

}  // namespace pixlink
