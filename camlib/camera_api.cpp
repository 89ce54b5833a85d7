// The exported functions, the process-wide camera instance and the grab and
// display threads with their three-buffer exchange.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "camlib/camera_device.h"
#include "camlib/include/pixlink.h"
#include "camlib/link_select.h"
#include "camlib/messages.h"
#include "camlib/snapshot.h"

namespace pixlink {
namespace {

// The stream's three states. The grab and display loops keep running while the state is anything
// but kStopped. While kPaused they only sleep. CameraInit always leaves the state at kStopped, so
// CameraPlay has to start the threads.
constexpr int kPlaying = 0, kPaused = 1, kStopped = 2;
// The one size used for every frame buffer, every FrameRead limit and every full-frame copy, so
// storage, copies and reads always agree on the length.
constexpr std::size_t kFrameBufferBytes = 8192512;
// Shown by both capture calls when no stream is playing or paused.
constexpr const char* kClosedText = "Camera is closed!\r\nPlease Open it.";

// Buffers come from calloc, so they must be released with free and not delete; this deleter lets
// unique_ptr do that.
struct FreeDeleter {
  void operator()(std::uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<std::uint8_t, FreeDeleter>;

// Zeroed memory that the system maps lazily: an unused buffer costs nothing.
Buffer TryAllocateZeroed(std::size_t bytes) { return Buffer(static_cast<std::uint8_t*>(std::calloc(bytes, 1))); }

// Process-wide state shared by the host's calls and the two library threads. grab, spare and
// display are always a permutation of storage[0..2], because Exchange only swaps pointers and
// never copies. last stays on storage[3] and holds a copy of the frame most recently taken for
// display.
struct Instance {
  // Atomic because both loops poll it without a lock. StopThreads still writes it under frameLock
  // so that WaitForFrame's predicate cannot miss the change.
  std::atomic<int> state{kStopped};
  std::unique_ptr<CameraDevice> device;
  // Owns the four buffers. The four raw pointers below never own memory, and DestroyInstance nulls
  // them when these are freed.
  Buffer storage[4];
  std::uint8_t* grab = nullptr;     // grab thread's
  std::uint8_t* spare = nullptr;    // under frameLock
  std::uint8_t* display = nullptr;  // display thread's
  std::uint8_t* last = nullptr;     // under frameLock
  std::mutex frameLock;
  std::condition_variable frameArrived;  // a frame published, or the stream stopped
  // True while spare holds a frame the display thread has not taken yet.
  bool frameReady = false;
  std::mutex sinkLock;
  FrameSink sink;  // under sinkLock: a handler and its context change together
  // Read by the display thread without a lock after each frame; CameraInit replaces it before
  // anything else.
  std::atomic<PixlinkNotifyTarget*> notify{nullptr};
  std::atomic<std::uint32_t> message{0};
  // Zero skips processing and drawing only: frames are still copied to last and the notification
  // is still posted.
  std::atomic<std::int32_t> displayEnable{1};
  std::thread grabThread, displayThread;

  // A host that exits while the stream plays: the threads end before their
  // buffers go (a joinable thread destroyed would end the process).
  ~Instance() {
    // Runs at process exit through the static in TheInstance. Both loops check this state and
    // leave.
    state = kStopped;
    // Unblocks a read the grab thread may be waiting in, so it can see kStopped instead of waiting
    // for a frame.
    if (device) device->Link().AbortReads(true);
    for (std::thread* t : {&grabThread, &displayThread}) {
      if (!t->joinable()) continue;
      if (t->get_id() == std::this_thread::get_id())
        t->detach();  // exit() from a callback: it cannot wait for itself
      else
        t->join();
    }
  }
};

// Set on the grab and display threads: the host's callbacks and message
// handler run there, and what waits for those threads or starts them again
// cannot be done from them.
thread_local bool t_libraryThread = false;

// The one camera of the process.
Instance& TheInstance() {
  // A function-local static: built on first use with thread-safe initialization, and destroyed at
  // exit, which runs ~Instance.
  static Instance instance;
  return instance;
}

// Copies the handler and context under the lock. Callers invoke the copy outside the lock, so a
// slow callback never blocks SetSink.
FrameSink CurrentSink() {
  Instance& g = TheInstance();
  std::lock_guard lock(g.sinkLock);
  return g.sink;
}

void SetSink(FrameSink sink) {
  Instance& g = TheInstance();
  std::lock_guard lock(g.sinkLock);
  g.sink = sink;
}

// Swaps the caller's buffer with the spare one when a frame is published or ready.
bool Exchange(std::uint8_t*& own, bool newFrame) {
  Instance& g = TheInstance();
  std::lock_guard lock(g.frameLock);
  // The grab thread (newFrame true) always swaps and marks the spare ready. The display thread
  // (false) swaps only if a frame is ready, then clears the flag. Example: frames A then B are
  // published before display takes one. The second swap hands A's buffer back to grab for
  // overwriting, so display only ever sees the newest frame.
  const bool swap = newFrame || g.frameReady;
  if (swap) std::swap(own, g.spare);
  g.frameReady = newFrame;
  // Notified while holding the lock, so a display thread between its predicate check and its sleep
  // cannot miss it.
  if (newFrame) g.frameArrived.notify_one();
  return swap;
}

// The display thread's wait for the next frame: asleep until one is
// published (a slow camera costs no processor time), the stream pauses or
// stops, or a tenth of a second passes.
void WaitForFrame() {
  Instance& g = TheInstance();
  std::unique_lock lock(g.frameLock);
  // The predicate also checks the state, so a pause or stop ends the wait at once. Since
  // StopThreads sets kStopped under this lock, there is no lost wakeup.
  g.frameArrived.wait_for(lock, std::chrono::milliseconds(100),
                          [&] { return g.frameReady || g.state.load() != kPlaying; });
}

void GrabLoop() {
  t_libraryThread = true;
  Instance& g = TheInstance();
  // Reads wait as long as a frame takes, so a second of nothing but failed
  // reads means the camera is gone (pulled out, powered off): the host is
  // told once, instead of a picture that silently stops.
  using Clock = std::chrono::steady_clock;
  constexpr auto kLostAfter = std::chrono::seconds(1);
  // Empty while reads succeed or the stream is paused; otherwise the time the current run of
  // failures began.
  std::optional<Clock::time_point> failingSince;
  bool reported = false;
  while (g.state.load() != kStopped) {
    if (g.state.load() == kPaused) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      failingSince.reset();
      continue;
    }
    // 1 means a full frame is now in grab. Any nonnegative result counts as an answer. A result of
    // 0 or more other than 1 publishes nothing and loops again without sleeping.
    const int r = g.device->FrameRead(g.grab, kFrameBufferBytes);
    // A comma expression: both resets happen, so a later outage is timed and reported afresh.
    if (r >= 0) failingSince.reset(), reported = false;
    if (r == 1) {
      // After the swap, grab points at the former spare, so the next read never writes into the
      // frame just published.
      Exchange(g.grab, true);
    } else if (r < 0) {
      if (!failingSince) failingSince = Clock::now();
      // Example: failures start at t=0 and the message shows once at t≥1 s. reported stays true
      // until a read answers again, so the same outage is never shown twice.
      if (!reported && Clock::now() - *failingSince >= kLostAfter) {
        reported = true;
        ShowMessage(MessageKind::kError, "Error", "The camera does not answer any more.");
      }
      // A vanished device fails at once; do not spin on it.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

void DisplayLoop() {
  t_libraryThread = true;
  Instance& g = TheInstance();
  while (g.state.load() != kStopped) {
    if (g.state.load() == kPaused) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    // Nothing new in spare: WaitForFrame sleeps up to 100 ms or until a publish, and the loop
    // checks the state again.
    if (!Exchange(g.display, false)) {
      WaitForFrame();
      continue;
    }
    {
      // Under frameLock because CameraSaveCurrentImage and CameraGetImageData copy last under the
      // same lock. Only FrameBytes() of the current mode is copied.
      std::lock_guard lock(g.frameLock);
      std::memcpy(g.last, g.display, g.device->FrameBytes());
    }
    if (g.displayEnable.load() != 0) {
      std::uint8_t* picture = g.device->DisplayPicture();
      // Processes the raw frame into the device's display picture. The sink is a copy taken under
      // sinkLock, so the host's callback runs with no library lock held.
      g.device->Process(g.display, picture, CurrentSink());
      // Auto exposure works on the processed picture, so it must follow Process.
      if (g.device->autoExposure.load() != 0) g.device->AutoExposure(picture);
      g.device->Draw(picture);
    }
    // Posted once per frame taken from spare, whether or not display is enabled, carrying the
    // message value set by CameraSetVideoMessage.
    if (PixlinkNotifyTarget* target = g.notify.load(); target != nullptr && target->post != nullptr)
      target->post(target->context, g.message.load(), 0, 0);
  }
}

// Host thread only (the exported calls refuse the library's own threads).
void StopThreads() {
  Instance& g = TheInstance();
  {
    // Setting the state under frameLock means the display thread's predicate, which is evaluated
    // under that lock, sees it before sleeping or is woken by the notify below.
    std::lock_guard lock(g.frameLock);
    g.state = kStopped;
  }
  g.frameArrived.notify_all();
  // A read waiting for a slow or silent camera ends now, not at its frame.
  if (g.device) g.device->Link().AbortReads(true);
  // Joining only after the abort, so a grab thread stuck in a read can return and see kStopped.
  if (g.grabThread.joinable()) g.grabThread.join();
  if (g.displayThread.joinable()) g.displayThread.join();
  // Reads are re-enabled only after both joins. The host's own reads, such as CameraPlay's first
  // read and the capture reads, need them.
  if (g.device) g.device->Link().AbortReads(false);
}

// Order matters: both loops use the device and the buffers, so the threads are stopped before
// either is freed.
void DestroyInstance() {
  Instance& g = TheInstance();
  StopThreads();
  g.device.reset();
  for (auto& s : g.storage) s.reset();
  g.grab = g.spare = g.display = g.last = nullptr;
}

// No exception may cross the C boundary. bad_alloc becomes PIXLINK_NO_MEMORY, and anything else
// becomes PIXLINK_REFUSED.
template <class F>
std::int32_t Guarded(F&& f) noexcept {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return PIXLINK_NO_MEMORY;
  } catch (...) {
    return PIXLINK_REFUSED;
  }
}

// Calls f(device) when an instance exists, else returns `none`.
template <class F>
std::int32_t WithDevice(std::int32_t none, F&& f) noexcept {
  return Guarded([&]() -> std::int32_t {
    // The device is null before the first successful CameraInit and after DestroyInstance or a
    // failed init.
    CameraDevice* d = TheInstance().device.get();
    return d == nullptr ? none : f(*d);
  });
}

// Memory is not zeroed, and failure gives null rather than an exception, so each caller can return
// PIXLINK_NO_MEMORY itself. Every caller fills the buffer with memcpy before reading it.
std::unique_ptr<std::uint8_t[]> TryAllocate(std::size_t bytes) {
  return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[bytes]);
}

// Processes a private copy of `raw` into `picture` and writes JPEG and BMP as
// the flags ask; returns the last writer's result, `result` when none ran.
std::int32_t WritePictures(CameraDevice& d, const std::uint8_t* raw, const std::string& base, std::int32_t flags,
                           std::int32_t quality, std::uint8_t* picture, std::int32_t result) {
  // With neither picture format asked for, nothing is allocated or processed, and the caller's
  // result (for example the RAW writer's) comes back unchanged.
  if ((flags & (PIXLINK_FORMAT_JPEG | PIXLINK_FORMAT_BMP)) == 0) return result;
  auto copy = TryAllocate(kFrameBufferBytes);
  if (!copy) return PIXLINK_NO_MEMORY;
  std::memcpy(copy.get(), raw, kFrameBufferBytes);
  // Processing the copy leaves raw exactly as read. The host's frame callback also runs here, on
  // the picture about to be written.
  d.Process(copy.get(), picture, CurrentSink());
  const std::uint32_t w = d.OutWidth(), h = d.OutHeight();
  if (flags & PIXLINK_FORMAT_JPEG) result = WriteJpegFile(base + ".jpg", picture, w, h, quality);
  if (flags & PIXLINK_FORMAT_BMP) result = WriteBmpFile(base + ".bmp", picture, w, h);
  return result;
}

// Converts the frame into RawOutputBytes(m, wide) bytes, sized by the current mode and sample
// width. This is the same conversion CameraGetImageData performs into the host's buffer.
std::int32_t WriteRaw(CameraDevice& d, const std::uint8_t* raw, const std::string& base) {
  const int m = d.mode.load();
  const bool wide = d.sampleWidth.load() != 0;
  std::vector<std::uint8_t> out(RawOutputBytes(m, wide));
  const RawFrame frame(const_cast<std::uint8_t*>(raw), Mode(m), wide, m != 0);
  RawOutput(frame, m, wide, out.data());
  WriteRawFile(base + ".RAW", out.data(), out.size());
  return PIXLINK_OK;
}

// Modes run from 0 to kModeCount-1. This is checked before StartUp or SwitchMode receives one.
bool ValidMode(std::int32_t mode) { return mode >= 0 && mode < kModeCount; }

// The deadline of a frame read on the host's thread.
ReadDeadline FrameDeadline(const CameraDevice& d) { return std::chrono::steady_clock::now() + d.FrameWaitLimit(); }

}  // namespace
}  // namespace pixlink

using namespace pixlink;

extern "C" {

std::int32_t CameraInit(PixlinkFrameCallback callback, std::int32_t mode, std::uint32_t display_window,
                        PixlinkNotifyTarget* notify) {
  // Init destroys the instance and joins its threads, and a library thread cannot join itself.
  if (t_libraryThread) return PIXLINK_WRONG_THREAD;
  return Guarded([&]() -> std::int32_t {
    if (!ValidMode(mode)) return PIXLINK_UNSUPPORTED;
    Instance& g = TheInstance();
    // Stored before the old instance goes, so a failure below still leaves the new target in
    // place.
    g.notify = notify;
    // A playing stream must end before its buffers go.
    DestroyInstance();
    auto link = CreateDriverLink();
    // The old instance is already destroyed here, so a failed init always leaves no camera.
    if (!link) return PIXLINK_NO_DEVICE;
    try {
      g.device = std::make_unique<CameraDevice>(std::move(link), SettingsFilePath());
    } catch (...) {
      return PIXLINK_NO_DEVICE;  // the instance could not be created
    }
    SetSink(FrameSink(callback));
    // If start-up fails, the device is reset, so every later call sees no instance and is refused.
    if (!g.device->StartUp(mode)) {
      g.device.reset();
      return PIXLINK_NO_DEVICE;
    }
    // All four buffers or none: any failure destroys the whole instance rather than leaving
    // pointers at null buffers.
    for (auto& s : g.storage) {
      s = TryAllocateZeroed(kFrameBufferBytes);
      if (!s) {
        ShowMessage(MessageKind::kError, "Error", "Failed to create buffers to display the image");
        DestroyInstance();
        return PIXLINK_NO_MEMORY;
      }
    }
    g.grab = g.storage[0].get();
    g.spare = g.storage[1].get();
    g.display = g.storage[2].get();
    g.last = g.storage[3].get();
    g.device->OpenDisplay(display_window);
    g.device->Link().PortControl(3);
    // The new instance starts stopped with no frame pending and display enabled; CameraPlay starts
    // the threads.
    g.frameReady = false;
    g.displayEnable = 1;
    g.state = kStopped;
    return PIXLINK_OK;
  });
}

std::int32_t CameraUnInit(void) {
  if (t_libraryThread) return PIXLINK_WRONG_THREAD;
  // Without an instance there is nothing to release, so the call is refused.
  return WithDevice(PIXLINK_REFUSED, [](CameraDevice&) {
    DestroyInstance();
    return PIXLINK_OK;
  });
}

std::int32_t CameraPlay(void) {
  if (t_libraryThread) return PIXLINK_WRONG_THREAD;
  return WithDevice(PIXLINK_REFUSED, [](CameraDevice& d) -> std::int32_t {
    Instance& g = TheInstance();
    const int state = g.state.load();
    if (state == kPlaying) return PIXLINK_REFUSED;
    // From kStopped the threads are created anew. From kPaused the existing loops simply resume
    // once the state below reads kPlaying.
    if (state == kStopped) {
      StopThreads();  // threads of an earlier stream are joined before new ones take their place
      // One read on the host thread, bounded by FrameDeadline, before the threads exist.
      d.FrameRead(g.grab, kFrameBufferBytes, FrameDeadline(d));
      // Set before the threads start; otherwise both loops would see kStopped and end at once.
      g.state = kPlaying;
      try {
        g.grabThread = std::thread(GrabLoop);
        g.displayThread = std::thread(DisplayLoop);
      } catch (...) {
        StopThreads();  // no half-started stream: stopped, as before the call
        return PIXLINK_NO_MEMORY;
      }
    }
    g.state = kPlaying;
    return PIXLINK_OK;
  });
}

std::int32_t CameraPause(void) {
  if (t_libraryThread) return PIXLINK_WRONG_THREAD;
  return WithDevice(PIXLINK_REFUSED, [](CameraDevice&) -> std::int32_t {
    Instance& g = TheInstance();
    // Only a playing or paused stream can pause. The threads keep running: grab sleeps 10 ms per
    // turn and display 100 ms.
    if (g.state.load() == kStopped) return PIXLINK_REFUSED;
    g.state = kPaused;
    return PIXLINK_OK;
  });
}

std::int32_t CameraStop(void) {
  if (t_libraryThread) return PIXLINK_WRONG_THREAD;
  return WithDevice(PIXLINK_REFUSED, [](CameraDevice&) -> std::int32_t {
    // Stopping a stopped stream is refused, so StopThreads only runs when threads may exist.
    if (TheInstance().state.load() == kStopped) return PIXLINK_REFUSED;
    StopThreads();
    return PIXLINK_OK;
  });
}

std::int32_t CameraCaptureFile(const char* base_name, std::int32_t flags, std::int32_t quality, std::int32_t mode) {
  if (t_libraryThread) return PIXLINK_WRONG_THREAD;
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) -> std::int32_t {
    Instance& g = TheInstance();
    // A paused stream is accepted but ends stopped, because wasPlaying is false for it and
    // CameraPlay below never runs.
    if (g.state.load() == kStopped) {
      ShowMessage(MessageKind::kInformation, "pixlink", kClosedText);
      return PIXLINK_REFUSED;
    }
    if (base_name == nullptr) return PIXLINK_REFUSED;
    if (!ValidMode(mode)) return PIXLINK_UNSUPPORTED;
    const std::string base(base_name);
    const bool wasPlaying = g.state.load() == kPlaying;
    // The stream is stopped before any mode switch, so no thread reads while the mode changes.
    CameraStop();
    const int oldMode = d.mode.load();
    const bool switched = mode != oldMode;
    if (switched) d.SwitchMode(mode);
    // Returned as is when the read succeeds but no RAW, JPEG or BMP flag is set.
    std::int32_t result = 1;
    const ModeGeometry& m = Mode(d.mode.load());
    // Sized from the geometry of the mode in effect after the switch above.
    auto work = TryAllocate(static_cast<std::size_t>(m.rowLength) * m.rows * 3);
    if (!work) {
      result = -2;
    } else {
      int r = 0;
      // The stream is stopped: the last-frame buffer is ours alone. All
      // attempts together wait as long as one frame may take.
      const ReadDeadline deadline = FrameDeadline(d);
      // Ends on the first full frame, after 10 attempts, or once the shared deadline passes. If
      // the deadline has already passed, r stays 0 and 0 is returned.
      for (int attempt = 0; attempt < 10 && std::chrono::steady_clock::now() < *deadline; ++attempt) {
        r = d.FrameRead(g.last, kFrameBufferBytes, deadline);
        if (r == 1) break;
      }
      if (r != 1) {
        result = r;
      } else {
        // With JPEG or BMP also set, WritePictures returns the picture writer's result in place of
        // the RAW result.
        if (flags & PIXLINK_FORMAT_RAW) result = WriteRaw(d, g.last, base);
        result = WritePictures(d, g.last, base, flags, quality, work.get(), result);
      }
    }
    // The old mode comes back before the restart, so the resumed stream runs in the mode it had.
    if (switched) d.SwitchMode(oldMode);
    work.reset();
    if (wasPlaying) CameraPlay();
    return result;
  });
}

std::int32_t CameraSaveCurrentImage(const char* base_name, std::int32_t flags, std::int32_t quality) {
  // It runs the frame callback on the picture it writes: from a callback that would recurse.
  if (t_libraryThread) return PIXLINK_WRONG_THREAD;
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) -> std::int32_t {
    Instance& g = TheInstance();
    // Works from the last displayed frame without stopping the stream. While paused, that is the
    // frame taken before the pause.
    if (g.state.load() == kStopped) {
      ShowMessage(MessageKind::kInformation, "pixlink", kClosedText);
      return PIXLINK_REFUSED;
    }
    if (base_name == nullptr) return PIXLINK_REFUSED;
    const std::string base(base_name);
    const ModeGeometry& m = Mode(d.mode.load());
    auto work = TryAllocate(static_cast<std::size_t>(m.rowLength) * m.rows * 3);
    auto copy = TryAllocate(kFrameBufferBytes);
    if (!work || !copy) return PIXLINK_NO_MEMORY;
    {
      // Copied under frameLock so the display thread cannot rewrite last midway. The files are
      // then written from the copy without holding any lock.
      std::lock_guard lock(g.frameLock);
      std::memcpy(copy.get(), g.last, kFrameBufferBytes);
    }
    std::int32_t result = 1;
    if (flags & PIXLINK_FORMAT_RAW) WriteRaw(d, copy.get(), base);
    return WritePictures(d, copy.get(), base, flags, quality, work.get(), result);
  });
}

std::int32_t CameraGetImageData(std::uint8_t* destination) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) -> std::int32_t {
    Instance& g = TheInstance();
    // Only while playing. destination must hold RawOutputBytes for the current mode and sample
    // width, because RawOutput writes that much into it.
    if (g.state.load() != kPlaying || destination == nullptr) return PIXLINK_REFUSED;
    auto copy = TryAllocate(kFrameBufferBytes);
    if (!copy) return PIXLINK_NO_MEMORY;
    {
      std::lock_guard lock(g.frameLock);
      std::memcpy(copy.get(), g.last, kFrameBufferBytes);
    }
    const int m = d.mode.load();
    const bool wide = d.sampleWidth.load() != 0;
    const RawFrame frame(copy.get(), Mode(m), wide, m != 0);
    RawOutput(frame, m, wide, destination);
    return PIXLINK_OK;
  });
}

std::int32_t CameraGetImageSize(std::int32_t* width, std::int32_t* height) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) -> std::int32_t {
    if (width == nullptr || height == nullptr) return PIXLINK_REFUSED;
    *width = static_cast<std::int32_t>(d.OutWidth());
    *height = static_cast<std::int32_t>(d.OutHeight());
    return PIXLINK_OK;
  });
}

// Always refused as unsupported, with or without a camera.
std::int32_t CameraSetSnapMode(void) { return PIXLINK_UNSUPPORTED; }

// Makes the enclosing lambda return 0, which WithDevice then passes on as the call's result.
#define PIXLINK_OUT(ptr) \
  if ((ptr) == nullptr) return 0

// The getter of one parameter: `none` without a camera, 0 for a null
// out-pointer, else the value and 1.
extern "C++" {
// Field is one of the device's atomics; load() reads it without a lock from any thread.
template <typename T, typename Field>
std::int32_t GetParameter(T* out, Field CameraDevice::*field, std::int32_t none = 0) {
  return WithDevice(none, [&](CameraDevice& d) -> std::int32_t {
    PIXLINK_OUT(out);
    *out = (d.*field).load();
    return PIXLINK_OK;
  });
}

// Stores a parameter, then rebuilds what depends on it (if anything).
template <typename T, typename Field>
std::int32_t SetParameter(T value, Field CameraDevice::*field, void (CameraDevice::*rebuild)() = nullptr) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) -> std::int32_t {
    // Stored first, so a rebuild on this host thread already reads the new value.
    d.*field = value;
    if (rebuild != nullptr) (d.*rebuild)();
    return PIXLINK_OK;
  });
}
}

std::int32_t CameraSetAeState(std::int32_t on) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) -> std::int32_t {
    // Auto exposure can only be set or read while a stream is playing or paused.
    if (TheInstance().state.load() == kStopped) return PIXLINK_REFUSED;
    d.autoExposure = on;
    return PIXLINK_OK;
  });
}
std::int32_t CameraGetAeState(std::int32_t* on) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) -> std::int32_t {
    if (TheInstance().state.load() == kStopped) return PIXLINK_REFUSED;
    PIXLINK_OUT(on);
    *on = d.autoExposure.load();
    return PIXLINK_OK;
  });
}
std::int32_t CameraSetAWBState(std::int32_t on) { return SetParameter(on, &CameraDevice::whiteBalance); }
std::int32_t CameraGetAWBState(std::int32_t* on) { return GetParameter(on, &CameraDevice::whiteBalance); }
std::int32_t CameraSetAeTarget(std::uint8_t target) { return SetParameter(target, &CameraDevice::exposureTarget); }
std::int32_t CameraGetAeTarget(std::uint8_t* target) { return GetParameter(target, &CameraDevice::exposureTarget); }
std::int32_t CameraSetExposureTime(std::uint32_t exposure) {
  // Clamped: any value above kMaxExposure is stored as kMaxExposure.
  return SetParameter(std::min(exposure, kMaxExposure), &CameraDevice::exposure);
}
std::int32_t CameraGetExposureTime(std::uint32_t* exposure) { return GetParameter(exposure, &CameraDevice::exposure); }
std::int32_t CameraGetMaxExposureTime(std::uint16_t* maximum) {
  return GetParameter(maximum, &CameraDevice::maxExposure);
}
std::int32_t CameraSetAnalogGain(std::uint16_t gain) {
  // Clamped to kMaxAnalogGain, then written by WriteAnalogGain.
  return SetParameter(std::min(gain, kMaxAnalogGain), &CameraDevice::analogGain, &CameraDevice::WriteAnalogGain);
}
std::int32_t CameraGetAnalogGain(std::uint16_t* gain) { return GetParameter(gain, &CameraDevice::analogGain); }
std::int32_t CameraSetGain(std::uint16_t r, std::uint16_t g, std::uint16_t b) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) {
    d.gainR = r;
    d.gainG = g;
    d.gainB = b;
    // All three gains are stored before a single table rebuild.
    d.RebuildGainTables();
    return PIXLINK_OK;
  });
}
std::int32_t CameraGetGain(std::int32_t* r, std::int32_t* g, std::int32_t* b) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) -> std::int32_t {
    if (r == nullptr || g == nullptr || b == nullptr) return PIXLINK_REFUSED;
    *r = d.gainR.load();
    *g = d.gainG.load();
    *b = d.gainB.load();
    return PIXLINK_OK;
  });
}
std::int32_t CameraSetGamma(std::uint8_t gamma) {
  return SetParameter(gamma, &CameraDevice::gamma, &CameraDevice::RebuildToneTable);
}
std::int32_t CameraGetGamma(std::uint8_t* gamma) { return GetParameter(gamma, &CameraDevice::gamma); }
std::int32_t CameraSetContrast(std::uint8_t contrast) {
  return SetParameter(contrast, &CameraDevice::contrast, &CameraDevice::RebuildToneTable);
}
std::int32_t CameraGetContrast(std::uint8_t* contrast) { return GetParameter(contrast, &CameraDevice::contrast); }
std::int32_t CameraSetSaturation(std::uint8_t saturation) {
  return SetParameter(saturation, &CameraDevice::saturation);
}
std::int32_t CameraGetSaturation(std::uint8_t* saturation) {
  return GetParameter(saturation, &CameraDevice::saturation);
}
std::int32_t CameraSetColorEnhancement(std::int32_t on) { return SetParameter(on, &CameraDevice::colourCorrection); }
std::int32_t CameraGetColorEnhancement(std::int32_t* on) { return GetParameter(on, &CameraDevice::colourCorrection); }
std::int32_t CameraSetMonochrome(std::int32_t on) { return SetParameter(on, &CameraDevice::monochrome); }
std::int32_t CameraGetMonochrome(std::int32_t* on) { return GetParameter(on, &CameraDevice::monochrome); }
std::int32_t CameraSetMirror(std::int32_t axis, std::int32_t on) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) -> std::int32_t {
    // Axis 0 is the horizontal flip and axis 1 the vertical flip; any other axis is unsupported.
    if (axis == 0)
      d.horizontalFlip = on;
    else if (axis == 1)
      d.verticalFlip = on;
    else
      return PIXLINK_UNSUPPORTED;
    return PIXLINK_OK;
  });
}
std::int32_t CameraGetMirror(std::int32_t axis, std::int32_t* on) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) -> std::int32_t {
    if (axis != 0 && axis != 1) return PIXLINK_UNSUPPORTED;
    PIXLINK_OUT(on);
    *on = axis == 0 ? d.horizontalFlip.load() : d.verticalFlip.load();
    return PIXLINK_OK;
  });
}
std::int32_t CameraSetFrameSpeed(std::uint8_t speed) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) -> std::int32_t {
    if (speed > 1 || (speed == 0 && d.sampleWidth.load() == 1)) return PIXLINK_UNSUPPORTED;
    d.ApplyFrameSpeed(speed);
    return PIXLINK_OK;
  });
}
std::int32_t CameraGetFrameSpeed(std::uint8_t* speed) { return GetParameter(speed, &CameraDevice::frameSpeed); }
std::int32_t CameraSetDataWide(std::int32_t wide) {
  // Without a camera this returns -1 rather than PIXLINK_REFUSED.
  return WithDevice(-1, [&](CameraDevice& d) -> std::int32_t {
    if (wide != 0 && wide != 1) return PIXLINK_UNSUPPORTED;
    if (wide == 1 && d.frameSpeed.load() == 0) return PIXLINK_UNSUPPORTED;
    d.ApplySampleWidth(wide);
    return PIXLINK_OK;
  });
}
std::int32_t CameraGetDataWide(std::int32_t* wide) { return GetParameter(wide, &CameraDevice::sampleWidth, -1); }
std::int32_t CameraSetBlackLevel(std::uint8_t level) {
  return WithDevice(-1, [&](CameraDevice& d) {
    d.blackLevel = level;
    d.WriteBlackLevel();
    return PIXLINK_OK;
  });
}
std::int32_t CameraGetBlackLevel(std::uint8_t* level) { return GetParameter(level, &CameraDevice::blackLevel, -1); }
std::int32_t CameraSetLongExpPower(std::int32_t power) {
  // A comma expression: the power is stored, then PIXLINK_OK is returned.
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) { return d.longExpPower = power, PIXLINK_OK; });
}
std::int32_t CameraGetLongExpPower(std::int32_t* power) { return GetParameter(power, &CameraDevice::longExpPower); }
std::int32_t CameraEnableDeadPixelCorrection(void) {
  return WithDevice(PIXLINK_REFUSED, [](CameraDevice& d) { return d.detectDeadPixels = true, PIXLINK_OK; });
}
std::int32_t CameraRestartLongExposure(std::int32_t pause) {
  if (t_libraryThread) return PIXLINK_WRONG_THREAD;
  // With pause set, a playing stream idles through the restart, and CameraPlay from kPaused then
  // only sets the state back.
  return WithDevice(-1, [&](CameraDevice& d) {
    if (pause) CameraPause();
    d.RestartLongExposure();
    if (pause) CameraPlay();
    return PIXLINK_OK;
  });
}
std::int32_t CameraWaitVsync(void) {
  return WithDevice(PIXLINK_REFUSED, [](CameraDevice& d) {
    d.WaitNextFrame();
    return PIXLINK_OK;
  });
}
std::int32_t CameraGetRowTime(std::int32_t* row_time) {
  return WithDevice(-1, [&](CameraDevice& d) -> std::int32_t {
    PIXLINK_OUT(row_time);
    *row_time = d.frameSpeed.load() == 1 ? 109 : 218;
    return PIXLINK_OK;
  });
}
std::int32_t CameraSetVideoMessage(std::uint32_t message) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice&) {
    TheInstance().message = message;
    // Setting a message always turns display back on.
    TheInstance().displayEnable = 1;
    return PIXLINK_OK;
  });
}
std::int32_t CameraDisplayEnable(std::int32_t on) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice&) { return TheInstance().displayEnable = on, PIXLINK_OK; });
}
std::int32_t CameraSetMessageHandler(PixlinkMessageHandler handler, void* context) {
  // Needs no camera, so a handler can be set before CameraInit.
  SetMessageHandler(handler, context);
  return PIXLINK_OK;
}
std::int32_t CameraSetFrameCallback(PixlinkFrameHandler handler, void* context) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice&) {
    // The display thread picks up the new pair on its next frame through CurrentSink.
    SetSink(FrameSink(handler, context));
    return PIXLINK_OK;
  });
}
std::int32_t CameraSaveParameter(std::int32_t set) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) { return SaveParameterSet(d, set); });
}
std::int32_t CameraReadParameter(std::int32_t set) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) { return LoadParameterSet(d, set); });
}
std::int32_t CameraGetCurrentParameterSet(std::uint8_t* set) {
  return WithDevice(PIXLINK_REFUSED, [&](CameraDevice& d) -> std::int32_t {
    PIXLINK_OUT(set);
    *set = static_cast<std::uint8_t>(d.parameterSet.load());
    return PIXLINK_OK;
  });
}

// The first names, exported unchanged for programs linked against them.
std::int32_t CameraGetImageDate(std::uint8_t* destination) { return CameraGetImageData(destination); }
std::int32_t CameraWaiteVsync(void) { return CameraWaitVsync(); }
std::int32_t CameraGetCurrentParameterTeam(std::uint8_t* set) { return CameraGetCurrentParameterSet(set); }

}  // extern "C"
