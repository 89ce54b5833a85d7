/*
 * Drives one camera through a CameraLink and holds the state that the host, grab and display
 * threads share through atomics. StartUp and RestartLongExposure send the register table and then
 * apply mode, gain, black level and exposure; SwitchMode, ApplySampleWidth and ApplyFrameSpeed
 * change the running set-up. Each frame passes through FrameRead, which also pushes any new
 * exposure, then through Process, which takes one Snapshot of the settings and runs dead-pixel
 * work, white balance, rendering and flips. AutoExposure adjusts gain and exposure from the
 * finished picture. The dead-pixel list lives in the EEPROM, under a signature word and a per-mode
 * block, and in memory under deadMutex_.
 */
#include "camlib/camera_device.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

#include "camlib/messages.h"

namespace pixlink {
namespace {

constexpr std::uint16_t kEepromSignature = 0xAA22;
// EEPROM word that must hold kEepromSignature before any per-mode dead-pixel block is read; each
// mode's check and count words come after it in steps of 4.
constexpr std::uint16_t kEepromSignatureAddress = 9408;
std::uint16_t ModeCheckAddress(int m) { return static_cast<std::uint16_t>(9412 + 4 * m); }
std::uint16_t CountAddress(int m) { return static_cast<std::uint16_t>(9414 + 4 * m); }
// Each mode has a 400-address block of entries, 4 addresses per pixel, with x at the entry address
// and y one after it; for mode 1 the first entry is at 9872 and its y at 9873.
std::uint16_t EntryAddress(int m, int i) { return static_cast<std::uint16_t>(9472 + 400 * m + 4 * i); }

// Process-wide bounds that CameraDevice reads at each wait, so a change through SetFrameWaitLimits
// reaches waits that have not yet started.
std::atomic<std::int64_t> g_frameWaitMs{kFrameWait.count()};
std::atomic<std::int64_t> g_counterWaitMs{kFrameCounterWait.count()};

}  // namespace

void SetFrameWaitLimits(std::chrono::milliseconds frame, std::chrono::milliseconds counter) {
  // A zero or negative count restores that bound's default.
  g_frameWaitMs = frame.count() > 0 ? frame.count() : kFrameWait.count();
  g_counterWaitMs = counter.count() > 0 ? counter.count() : kFrameCounterWait.count();
}

const std::vector<InitEntry>& InitTable() {
  static const std::vector<InitEntry> table = [] {
    // Built once on first use; every call returns the same table. Register 0xFFFF entries are
    // delays in milliseconds that SendInitTable performs instead of writing.
    std::vector<InitEntry> t = {{127, 0},    {16, 1},     {0, 4},  {127, 1},   {0, 524300},
                                {1, 262160}, {2, 196608}, {3, 96}, {0xFFFF, 1}};
    // Sensor timing and analogue bias registers: neutral values.
    const std::size_t middle = 246 - t.size() - 6;
    // 246 - 9 - 6 = 231 filler entries, so the finished table always has 246 entries; register
    // numbers cycle through 128 to 223.
    for (std::size_t i = 0; i < middle; ++i)
      t.push_back({static_cast<std::uint32_t>(128 + i % 96), static_cast<std::uint32_t>((i * 37) % 256)});
    // The closing entries pulse register 19 to 1 and then 0 around a 16 ms delay.
    t.insert(t.end(), {{32, 1}, {17, 1}, {19, 1}, {0xFFFF, 16}, {19, 0}, {21, 1}});
    return t;
  }();
  return table;
}

CameraDevice::CameraDevice(std::unique_ptr<DriverLink> link, std::filesystem::path settingsFile)
    : link_(std::move(link)), settingsFile_(std::move(settingsFile)) {
  // The set number must be loaded before the parameter set it selects; the tables are built from
  // the parameters just loaded.
  LoadCurrentSetNumber(*this);
  LoadParameterSet(*this, parameterSet.load());
  RebuildToneTable();
  RebuildGainTables();
  // Mapped lazily: only a playing stream touches it.
  displayPicture_.reset(static_cast<std::uint8_t*>(std::calloc(2048u * 1536u * 3u, 1)));
  if (!displayPicture_) throw std::bad_alloc();
}

void CameraDevice::FreeDeleter::operator()(std::uint8_t* p) const { std::free(p); }

// The display connection is closed first; the parameter set is saved from the atomics as they
// stand, and link_ is destroyed after the body.
CameraDevice::~CameraDevice() {
  display_.reset();
  SaveParameterSet(*this, parameterSet.load());
}

void CameraDevice::RebuildToneTable() {
  const ToneTable t = BuildToneTable(gamma.load(), contrast.load());
  // Entries are stored one at a time, so a concurrent Snapshot can see a mix of old and new
  // entries for one frame.
  for (int i = 0; i < 256; ++i) tone_[i].store(t[i], std::memory_order_relaxed);
}

void CameraDevice::RebuildGainTables() {
  const std::int32_t g[3] = {gainR.load(), gainG.load(), gainB.load()};
  for (int c = 0; c < 3; ++c) {
    const GainTable t = BuildGainTable(g[c]);
    for (int i = 0; i < 256; ++i) gains_[c][i].store(t[i], std::memory_order_relaxed);
  }
}

PictureSettings CameraDevice::Snapshot() const {
  PictureSettings s;
  // Gains first: a table rebuilt meanwhile is newer, never older, than these values.
  s.gains[0] = gainR.load();
  s.gains[1] = gainG.load();
  s.gains[2] = gainB.load();
  s.mode = mode.load();
  // Integer flags become booleans: any nonzero value counts as set.
  s.wide = sampleWidth.load() != 0;
  s.monochrome = monochrome.load() != 0;
  s.colourCorrection = colourCorrection.load() != 0;
  for (int i = 0; i < 256; ++i) {
    s.tone[i] = tone_[i].load(std::memory_order_relaxed);
    s.gainR[i] = gains_[0][i].load(std::memory_order_relaxed);
    s.gainG[i] = gains_[1][i].load(std::memory_order_relaxed);
    s.gainB[i] = gains_[2][i].load(std::memory_order_relaxed);
  }
  s.colour = ColourMatrix(saturation.load());
  return s;
}

std::uint32_t CameraDevice::FrameBytes() const {
  const ModeGeometry& m = Mode(mode.load());
  // Wide samples take two bytes each: for example, a 640-byte row length and 480 rows give 614,400
  // bytes when wide.
  return m.rowLength * m.rows * (sampleWidth.load() ? 2u : 1u);
}

// Delay entries always run. Register numbers are narrowed to 8 bits. With stopOnFailure false, a
// failed write is skipped and the table continues, so the result is then always true.
bool CameraDevice::SendInitTable(bool stopOnFailure) {
  for (const InitEntry& e : InitTable()) {
    if (e.reg == 0xFFFF) {
      link_.Delay(static_cast<int>(e.value));
    } else if (!link_.WriteRegister(static_cast<std::uint8_t>(e.reg), e.value) && stopOnFailure) {
      return false;
    }
  }
  return true;
}

bool CameraDevice::StartUp(int requestedMode) {
  // Only a failed open or a failed register write in the table makes StartUp fail; later writes
  // are not checked.
  if (!link_.Open()) return false;
  if (!SendInitTable(true)) return false;
  SetupModeGeometry(requestedMode);
  WriteAnalogGain();
  WriteBlackLevel();
  // Setting lastExposure one below exposure makes WriteExposureIfChanged see a change and write
  // the register.
  lastExposure = exposure.load() - 1;
  exposure = std::min(exposure.load(), kMaxExposure);
  WriteExposureIfChanged();
  // The sample width is applied while frameSpeed still holds its loaded value, because
  // ApplySampleWidth forces 8-bit samples when that speed is 0.
  ApplySampleWidth(sampleWidth.load());
  ApplyFrameSpeed(frameSpeed.load());
  ApplyModeExposure();
  // After the next frame starts, register 19 is pulsed; the dead-pixel list for the new mode is
  // then read from the EEPROM.
  WaitNextFrame();
  link_.WriteRegister(19, 1);
  link_.WriteRegister(19, 0);
  ReadDeadPixelList(requestedMode);
  link_.Delay(400);
  return true;
}

void CameraDevice::SetupModeGeometry(int newMode) {
  // Sets only the stored mode and exposure ceiling; the link geometry and the registers are left
  // to the callers.
  mode = static_cast<std::uint8_t>(newMode);
  maxExposure = Mode(newMode).maxExposure;
}

void CameraDevice::ApplySampleWidth(std::int32_t wide) {
  sampleWidth = wide;
  // Frame speed 0 always forces 8-bit samples, whatever was requested.
  if (frameSpeed.load() == 0) sampleWidth = 0;
  const bool w = sampleWidth.load() != 0;
  link_.SampleWidth(w);
  const ModeGeometry& m = Mode(mode.load());
  // The link reads rows twice as long when wide, so its block sizes follow the sample width.
  link_.SetGeometry(m.rowLength * (w ? 2 : 1), m.rows);
}

void CameraDevice::ApplyFrameSpeed(std::uint8_t speed) {
  link_.WriteRegister(48, speed == 1 ? 0 : 1);
  link_.WriteRegister(54, 32);
  link_.WriteRegister(21, 1);
  // Speed 1 lowers the gain floor to 184; any other speed raises it to 351 and lifts the stored
  // gain to match. The device gets the new gain only at the next WriteAnalogGain.
  if (speed == 1) {
    minAnalogGain = 184;
  } else {
    minAnalogGain = 351;
    if (analogGain.load() < 351) analogGain = 351;
  }
  frameSpeed = speed;
}

std::uint32_t CameraDevice::ExposureRegister(int forMode, std::uint32_t value) const {
  // The register takes 24 bits; exposures past the mode's range wrap as the device expects.
  const std::uint32_t top = forMode == 0 ? 344u : 887u;
  // For example, exposure 171 in mode 1 gives (887 - 171) × 4096 = 2,932,736.
  return ((top - value) * 4096u) & 0xFFFFFFu;
}

void CameraDevice::ApplyModeExposure() {
  const int m = mode.load();
  // Clamps exposure to the mode's own ceiling and writes it even when it is unchanged, then
  // records it so later change checks start from it.
  const std::uint32_t e = std::min<std::uint32_t>(exposure.load(), Mode(m).maxExposure);
  exposure = e;
  link_.WriteRegister(99, ExposureRegister(m, e));
  lastExposure = e;
  // Register 27 takes a fixed value per mode; only mode 1 turns on full-frame readout.
  link_.WriteRegister(27, m == 0 ? 0x200000u : m == 1 ? 0x400011u : 0x200001u);
  link_.FullFrame(m == 1);
}

void CameraDevice::WriteExposureIfChanged() {
  const std::uint32_t e = exposure.load();
  // Skips the request when the device already holds this value; FrameRead calls this after every
  // frame.
  if (e == lastExposure.load()) return;
  link_.WriteRegister(99, ExposureRegister(mode.load(), e));
  lastExposure = e;
}

void CameraDevice::SwitchMode(int newMode) {
  const int old = mode.load();
  // Exposure is rescaled by the ratio of the two modes' scale factors in 64 bits: going from mode
  // 0 to mode 1 doubles it, and going back halves it with truncation (171 becomes 85).
  const std::uint64_t scaled =
      static_cast<std::uint64_t>(exposure.load()) * kExposureScale[old] / kExposureScale[newMode];
  exposure = static_cast<std::uint32_t>(std::min<std::uint64_t>(scaled, kMaxExposure));
  // This write runs before the mode changes, so it uses the old mode's register conversion;
  // ApplyModeExposure then clamps and rewrites the value for the new mode.
  WriteExposureIfChanged();
  SetupModeGeometry(newMode);
  const ModeGeometry& m = Mode(newMode);
  link_.SetGeometry(m.rowLength * (sampleWidth.load() ? 2 : 1), m.rows);
  ApplyModeExposure();
  WaitNextFrame();
  link_.WriteRegister(19, 1);
  link_.WriteRegister(19, 0);
  link_.PortControl(3);
}

// Restarts in the current mode like StartUp, but ignores register-table failures and leaves sample
// width, frame speed and the dead-pixel list as they are.
void CameraDevice::RestartLongExposure() {
  link_.RestartLongExposure();
  SendInitTable(false);
  SetupModeGeometry(mode.load());
  WriteAnalogGain();
  WriteBlackLevel();
  lastExposure = exposure.load() - 1;
  exposure = std::min(exposure.load(), kMaxExposure);
  WriteExposureIfChanged();
  ApplyModeExposure();
  WaitNextFrame();
  link_.WriteRegister(19, 1);
  link_.WriteRegister(19, 0);
}

bool CameraDevice::WaitNextFrame() {
  // The counter is a device request: poll it, sleeping in between, not
  // yielding in a loop (a slow camera would keep a processor busy).
  using Clock = std::chrono::steady_clock;
  // The deadline starts before the first counter read, so that read counts against the bound too.
  const auto deadline = Clock::now() + std::chrono::milliseconds(g_counterWaitMs.load());
  std::uint8_t first = 0, now = 0;
  if (!link_.FrameCounter(first)) return false;
  auto pause = std::chrono::microseconds(250);
  for (;;) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return false;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, left));
    // The pause doubles from 250 µs to 500, 1000 and so on, and is capped at 8 ms per sleep.
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(8));
    if (!link_.FrameCounter(now)) return false;
    // Any change counts, including a wrap from 255 to 0.
    if (now != first) return true;
  }
}

void CameraDevice::WriteAnalogGain() {
  // Only the written value is clamped to 1023; the stored gain is left as it is.
  const std::uint16_t g = std::min(analogGain.load(), kMaxAnalogGain);
  link_.WriteRegister(1, g);
}

void CameraDevice::WriteBlackLevel() { link_.WriteRegister(2, blackLevel.load()); }

std::chrono::steady_clock::duration CameraDevice::FrameWaitLimit() const {
  // Exposure counts are sensor rows; a row takes at most 218 µs (frame speed 0).
  const auto exposureTime = std::chrono::microseconds(std::uint64_t{exposure.load()} * 218u);
  // For example, exposure 171 adds 171 × 218 = 37,278 µs to the frame bound, which is 10 s by
  // default.
  return std::chrono::milliseconds(g_frameWaitMs.load()) + exposureTime;
}

int CameraDevice::FrameRead(std::uint8_t* destination, std::size_t capacity, ReadDeadline deadline) {
  int result = link_.ReadFrame(destination, capacity, deadline);
  // One retry after either a failed (-1) or a bad (0) frame; the second result is returned as it
  // is.
  if (result != 1) result = link_.ReadFrame(destination, capacity, deadline);
  // Exposure changed by AutoExposure since the last frame reaches the device here, between frames.
  WriteExposureIfChanged();
  return result;
}

void CameraDevice::Process(std::uint8_t* raw, std::uint8_t* picture, const FrameSink& sink) {
  // One snapshot per frame, so every stage below sees the same mode, flags and tables even if the
  // host changes them meanwhile.
  PictureSettings s = Snapshot();
  const ModeGeometry& m = Mode(s.mode);
  const RawFrame frame(raw, m, s.wide, s.mode == 1);
  // Dead pixels are handled on 8-bit samples; a request waits for an 8-bit frame.
  if (!s.wide) {
    // The request flag is consumed only here, so a request made during wide frames stays pending.
    // The new list is stored before it is written to the EEPROM and used to correct this same
    // frame.
    if (detectDeadPixels.exchange(false)) {
      {
        std::lock_guard lock(deadMutex_);
        deadPixels_ = DetectDeadPixels(frame, m.roiWidth, m.roiHeight);
      }
      WriteDeadPixelList(s.mode);
    }
    CorrectDeadPixels(frame, m.roiWidth, DeadPixels());
  }
  // White balance is a one-shot request that is cleared when taken, and only on colour modes. The
  // picture is first rendered with colour off and measured; if no gains are found, the old gains
  // stay, but the tables are rebuilt anyway.
  if (m.colour && whiteBalance.exchange(0) != 0) {
    RenderPicture(frame, s, false, picture);
    if (const auto g = WhiteBalance(picture, m.outWidth, m.outHeight)) {
      gainR = g->r;
      gainG = g->g;
      gainB = g->b;
    }
    RebuildGainTables();
    const PictureSettings fresh = Snapshot();
    // Only the gain tables are refreshed in the snapshot; s.gains still holds the values taken at
    // the start of the frame.
    s.gainR = fresh.gainR;
    s.gainG = fresh.gainG;
    s.gainB = fresh.gainB;
    ApplyColour(s, picture, m.outWidth * m.outHeight);
  } else {
    RenderPicture(frame, s, m.colour, picture);
  }
  if (horizontalFlip.load()) MirrorRows(picture, m.outWidth, m.outHeight);
  sink(picture);
  // The vertical flip runs after the sink, so the buffer ends up flipped for later users of the
  // picture.
  if (verticalFlip.load()) ReverseRowOrder(picture, m.outWidth * 3, m.outHeight);
}

void CameraDevice::AutoExposure(const std::uint8_t* picture) {
  const ModeGeometry& geometry = Mode(mode.load());
  const int a = Brightness(picture, geometry.outWidth, geometry.outHeight);
  const int t = exposureTarget.load();
  int q = aeTracked.load();
  // Very bright (above 210) or very dark (below 30) pictures jump to 255 or 1; otherwise the
  // measurement is averaged with the tracked value: brightness 120 with tracked 100 gives 110.
  const int m = a > 210 ? 255 : a < 30 ? 1 : (a + q) / 2;
  aeMeasured = m;
  const int diff = std::abs(m - t);
  // A dead band of ±4 around the target: nothing changes, and the tracked value snaps to the
  // target.
  if (diff < 5) {
    aeTracked = t;
    return;
  }
  // The step grows with the error: with target 100 and measurement 110, diff 10 gives f = 2.
  const int f = diff > 70   ? 80
                : diff > 50 ? 50
                : diff > 40 ? 40
                : diff > 30 ? 31
                : diff > 25 ? 23
                : diff > 20 ? 15
                : diff > 15 ? 8
                : diff > 10 ? 4
                : diff >= 9 ? 2
                            : 1;
  int g = analogGain.load();
  std::uint32_t e = exposure.load();
  const int gmin = minAnalogGain.load();
  const std::uint32_t emax = maxExposure.load();
  const auto uf = static_cast<std::uint32_t>(f);
  if (m > t) {
    // The tracked value is pulled to the opposite side of the target by half the error, at most a
    // quarter of the target; for target 100 and diff 10 this gives 95.
    q = t - std::min(t / 4, diff / 2);
    // When too bright, gain falls first but never below the floor; exposure is cut only once gain
    // sits at the floor, by smaller steps as it nears 1, and never below 1.
    if (g > gmin + f) {
      g -= f;
    } else {
      g = gmin;
      const std::uint32_t k = f < 4 ? 1 : uf / 4;
      if (e > emax)
        e = emax;
      else if (e > uf + 20)
        e -= uf;
      else if (e > k + 10)
        e -= k;
      else if (e > 1)
        e -= 1;
    }
  } else {
    q = t + std::min(t / 4, diff / 2);
    // When too dark, gain rises first until 32 above the floor; exposure then rises with steps
    // that grow as it lengthens, and gain takes over again (2f per call) once exposure reaches the
    // mode ceiling.
    if (g < gmin + 32) {
      g += f < 2 ? 1 : f / 2;
    } else if (e < 10) {
      e += 1;
    } else if (e < 20) {
      e += f < 8 ? 1 : uf / 8;
    } else if (e < 40) {
      e += f < 4 ? 1 : uf / 4;
    } else {
      e += uf;
      if (e > emax) {
        e = emax;
        if (g < 1023) g += 2 * f;
      }
    }
  }
  aeTracked = q;
  analogGain = static_cast<std::uint16_t>(std::min(g, 1023));
  // Gain is written at once; exposure is only stored here and reaches the device at the next
  // FrameRead.
  WriteAnalogGain();
  exposure = std::min(e, kMaxExposure);
}

void CameraDevice::ReadDeadPixelList(int m) {
  std::uint16_t word = 0;
  // Without the signature word, the in-memory list is left untouched.
  if (!link_.ReadEeprom(kEepromSignatureAddress, word) || word != kEepromSignature) return;
  // From here on, any failed check clears the list, and the lock is held across all EEPROM reads,
  // so DeadPixels callers wait until they finish.
  std::lock_guard lock(deadMutex_);
  deadPixels_.clear();
  std::uint16_t check = 0, count = 0;
  // The mode block is valid only when its check word equals m × 257, for example 514 for mode 2.
  if (!link_.ReadEeprom(ModeCheckAddress(m), check) || check != m * 257) return;
  if (!link_.ReadEeprom(CountAddress(m), count) || count >= kMaxDeadPixels) return;
  std::vector<DeadPixel> list;
  for (int i = 0; i < count; ++i) {
    std::uint16_t x = 0, y = 0;
    if (!link_.ReadEeprom(EntryAddress(m, i), x) ||
        !link_.ReadEeprom(static_cast<std::uint16_t>(EntryAddress(m, i) + 1), y))
      return;
    list.emplace_back(x, y);
  }
  deadPixels_ = std::move(list);
}

void CameraDevice::WriteDeadPixelList(int m) {
  // Write-verify probe: a different word and then the signature are written and read back at the
  // signature address; any mismatch abandons before the mode block is touched, and success leaves
  // the signature in place.
  for (const std::uint16_t probe : {std::uint16_t{0xAA23}, kEepromSignature}) {
    std::uint16_t back = 0;
    if (!link_.WriteEeprom(kEepromSignatureAddress, probe) || !link_.ReadEeprom(kEepromSignatureAddress, back) ||
        back != probe)
      return;
  }
  // Works on a copy taken under the lock. Write failures from here on are not checked, and the
  // message reports the list size.
  const std::vector<DeadPixel> list = DeadPixels();
  link_.WriteEeprom(ModeCheckAddress(m), static_cast<std::uint16_t>(m * 257));
  link_.WriteEeprom(CountAddress(m), static_cast<std::uint16_t>(list.size()));
  for (std::size_t i = 0; i < list.size(); ++i) {
    link_.WriteEeprom(EntryAddress(m, static_cast<int>(i)), list[i].first);
    link_.WriteEeprom(static_cast<std::uint16_t>(EntryAddress(m, static_cast<int>(i)) + 1), list[i].second);
  }
  char text[64];
  std::snprintf(text, sizeof text, "Write OK! Pixel: %d", static_cast<int>(list.size()));
  ShowMessage(MessageKind::kInformation, "", text);
}

std::vector<DeadPixel> CameraDevice::DeadPixels() const {
  std::lock_guard lock(deadMutex_);
  // Returns a copy, so callers use the list without holding the lock.
  return deadPixels_;
}

// Replaces any previous display; window 0 or a failed connection leaves none, and Draw then does
// nothing.
void CameraDevice::OpenDisplay(std::uint32_t window) { display_ = XcbDisplay::Open(window); }

void CameraDevice::Draw(const std::uint8_t* picture) {
  if (display_) display_->Draw(picture, OutWidth(), OutHeight());
}

}  // namespace pixlink
