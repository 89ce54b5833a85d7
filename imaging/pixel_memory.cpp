/*
 * Pixel blocks of kPixelBlockMinBytes or more go through a small locked cache. FreePixels parks a
 * block there, freeing the oldest when the cache is full. AllocatePixels reuses a parked block
 * that fits before asking the C heap. Smaller blocks, and every block in a sanitizer build, go
 * straight to malloc and free.
 */
#include "imaging/pixel_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;  // AddressSanitizer must see every free
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif
#else
constexpr bool kRecycle = true;
#endif

// A waiting block serves a request up to an eighth smaller than itself.
bool Fits(std::size_t capacity, std::size_t bytes) { return capacity >= bytes && capacity - bytes <= bytes / 8; }

class BlockCache {
 public:
  PixelBlock Take(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    // The newest block is tried first, and later blocks shift down to keep the oldest-first order
    // that Put evicts from.
    for (int i = count_ - 1; i >= 0; --i)
      if (Fits(blocks_[i].capacity, bytes)) {
        const PixelBlock b = blocks_[i];
        for (int j = i; j + 1 < count_; ++j) blocks_[j] = blocks_[j + 1];
        --count_;
        return b;
      }
    return {};
  }
  // Keeps the block; returns the one that made room (oldest first), if any.
  PixelBlock Put(PixelBlock block) {
    std::lock_guard lock(mutex_);
    PixelBlock evicted;
    if (count_ == kPixelBlocksKept) {
      evicted = blocks_[0];
      for (int j = 0; j + 1 < count_; ++j) blocks_[j] = blocks_[j + 1];
      --count_;
    }
    blocks_[count_++] = block;
    return evicted;
  }
  int Trim(PixelBlock* out) {
    std::lock_guard lock(mutex_);
    const int n = count_;
    for (int i = 0; i < n; ++i) out[i] = blocks_[i];
    count_ = 0;
    return n;
  }
  int Count() {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  PixelBlock blocks_[kPixelBlocksKept];
  int count_ = 0;
};

BlockCache& Cache() {
  static BlockCache* cache = new BlockCache;  // outlives every static picture
  return *cache;
}

// Large blocks also ask for transparent huge pages: 2 MiB per fault instead of 4 KiB.
std::uint8_t* FromSystem(std::size_t bytes, bool zero) {
  void* p = zero ? std::calloc(bytes, 1) : std::malloc(bytes);
  constexpr std::uintptr_t kHuge = 2u << 20;
  if (p != nullptr && bytes >= 2 * kHuge) {
    // Only the 2 MiB-aligned middle is advised: for p 1 MiB past a boundary and 5 MiB, begin
    // rounds up to 2 MiB and end down to 6 MiB, advising 4 MiB.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHuge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
  return static_cast<std::uint8_t*>(p);
}

}  // namespace

PixelBlock AllocatePixels(std::size_t bytes, bool zero) {
  if (kRecycle && bytes >= kPixelBlockMinBytes) {
    PixelBlock b = Cache().Take(bytes);
    if (b.data != nullptr) {
      // A reused block may be up to an eighth larger, and only the requested bytes are cleared.
      // Its own capacity is returned so that FreePixels gives back the right size.
      if (zero) std::memset(b.data, 0, bytes);
      return b;
    }
  }
  std::uint8_t* p = FromSystem(bytes, zero);
  if (p == nullptr) NoteMemoryShortage();
  return {p, p != nullptr ? bytes : 0};
}

namespace {
thread_local std::uint64_t memoryShortages = 0;
}

void NoteMemoryShortage() { ++memoryShortages; }
std::uint64_t MemoryShortagesOnThisThread() { return memoryShortages; }

void FreePixels(PixelBlock block) {
  if (block.data == nullptr) return;
  // When the cache had room, Put returns an empty block and the free below does nothing; otherwise
  // the evicted oldest block is freed instead.
  if (kRecycle && block.capacity >= kPixelBlockMinBytes) block = Cache().Put(block);
  std::free(block.data);
}

void TrimPixelMemory() {
  PixelBlock blocks[kPixelBlocksKept];
  const int n = Cache().Trim(blocks);
  for (int i = 0; i < n; ++i) std::free(blocks[i].data);
}

int PixelBlocksWaiting() { return Cache().Count(); }
