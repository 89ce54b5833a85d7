#pragma once
// Memory for picture pixels. Blocks of large pictures are recycled: an undo
// history at its level frees one picture for every one it keeps, and a
// preview runs its operation again and again on pictures of one size, while
// a block fresh from the kernel costs a page fault and its zeroing for every
// page on first touch. At most kPixelBlocksKept blocks wait for reuse.
// Thread-safe.

#include <cstddef>
#include <cstdint>

constexpr int kPixelBlocksKept = 2;
// Smaller blocks go straight to and from the C heap.
constexpr std::size_t kPixelBlockMinBytes = std::size_t{4} << 20;

struct PixelBlock {
  std::uint8_t* data = nullptr;
  std::size_t capacity = 0;  // what FreePixels must be given back
};

// At least `bytes` bytes, zeroed on request; data is null when memory is short.
PixelBlock AllocatePixels(std::size_t bytes, bool zero);
void FreePixels(PixelBlock block);
// Image operations have no failure return: one that cannot get a buffer leaves
// its picture as it was. So that the command running it can still say "not
// enough memory", every failed pixel allocation is counted, per thread, and an
// operation that takes memory of its own elsewhere reports its failures here.
void NoteMemoryShortage();
std::uint64_t MemoryShortagesOnThisThread();

// Gives the waiting blocks back to the system.
void TrimPixelMemory();
// Blocks waiting for reuse (for tests).
int PixelBlocksWaiting();
