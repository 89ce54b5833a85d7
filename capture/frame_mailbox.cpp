/*
 * Passes frames from one streaming thread to one taker by rotating three Picture buffers. Post
 * fills writing_ outside the lock, then swaps it into newest_. Take swaps newest_ into using_.
 */
#include "capture/frame_mailbox.h"

#include <cstring>
#include <utility>

void FrameMailbox::Post(const FrameView& frame) {
  // A null or sizeless frame returns before counting, so Posted excludes it.
  if (!frame.rows || frame.width < 1 || frame.height < 1) return;
  posted_.fetch_add(1, std::memory_order_relaxed);
  writingArrival_ = std::chrono::steady_clock::now();
  // writing_ belongs to this thread between the swaps.
  if (writing_.Width() != frame.width || writing_.Height() != frame.height) {
    // Only writing_ is reallocated; the other two buffers keep their old size until they are
    // swapped in.
    writing_ = Picture::Unfilled(frame.width, frame.height, true);
    if (writing_.Empty()) {
      dropped_.fetch_add(1, std::memory_order_relaxed);
      return;
    }
  }
  const std::size_t bytes = static_cast<std::size_t>(frame.width) * 3;
  for (int y = 0; y < frame.height; ++y) {
    // Buffer row 0 is the bottom of the picture.
    const int pictureRow = frame.topDown ? frame.height - 1 - y : y;
    std::memcpy(writing_.Row(pictureRow), frame.rows + static_cast<std::ptrdiff_t>(y) * frame.stride, bytes);
  }
  bool replaced;
  {
    std::lock_guard lock(mutex_);
    std::swap(writing_, newest_);
    std::swap(writingArrival_, newestArrival_);
    replaced = fresh_;
    fresh_ = true;
  }
  if (replaced) dropped_.fetch_add(1, std::memory_order_relaxed);
  // The flag stays set until Take clears it, so one wake-up covers every frame posted in the
  // meantime.
  if (arrived_ && !wakePending_.exchange(true, std::memory_order_acq_rel)) arrived_();
}

Picture* FrameMailbox::Take() {
  wakePending_.store(false, std::memory_order_release);
  std::lock_guard lock(mutex_);
  if (!fresh_) return nullptr;
  std::swap(newest_, using_);
  std::swap(newestArrival_, usingArrival_);
  fresh_ = false;
  taken_.fetch_add(1, std::memory_order_relaxed);
  return &using_;
}
