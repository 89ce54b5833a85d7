#pragma once
// The hand-over of frames from a camera's streaming thread to the thread
// that shows them. The streaming thread never waits for the other: it copies
// each frame into a spare buffer (bottom-up rows, as the windows keep
// pictures) and makes it the newest; the other thread takes the newest when
// it is ready for one. A frame that is replaced before it was taken counts
// as dropped. Three buffers: one being written, the newest, one being used.
// Thread-safe: Post from one streaming thread, Take from one other thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

#include "capture/camera.h"
#include "platform/picture.h"

class FrameMailbox {
 public:
  // Called on the streaming thread after a frame became the newest, but only
  // when the previous call's frame has been taken since (one wake-up at a
  // time, so a slow taker is not flooded).
  explicit FrameMailbox(std::function<void()> arrived = {}) : arrived_(std::move(arrived)) {}

  // Streaming thread: copies the frame. Frames of another size replace the
  // buffers; memory short → the frame is dropped.
  void Post(const FrameView& frame);

  // Taker: the newest frame not yet taken, or nullptr. The picture stays the
  // taker's (and unchanged) until its next Take.
  Picture* Take();
  // Taker: when the frame last taken reached Post (the streaming thread's
  // clock reading as it arrived), for the time from arrival to display.
  std::chrono::steady_clock::time_point TakenArrival() const { return usingArrival_; }

  std::uint64_t Posted() const { return posted_.load(std::memory_order_relaxed); }
  std::uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }
  std::uint64_t Taken() const { return taken_.load(std::memory_order_relaxed); }

 private:
  std::function<void()> arrived_;
  std::mutex mutex_;  // guards the swaps and fresh_; copies run outside it
  Picture writing_, newest_, using_;
  std::chrono::steady_clock::time_point writingArrival_, newestArrival_, usingArrival_;
  bool fresh_ = false;
  std::atomic<bool> wakePending_{false};
  std::atomic<std::uint64_t> posted_{0}, dropped_{0}, taken_{0};
};
