#pragma once
// Zoom arithmetic of the image view: z ≥ 2 enlarges by z, z ≤ −2 reduces by
// |z|, −1, 0 and 1 show actual size.

namespace zoom {

constexpr int ZoomIn(int z) { return z < 16 ? (z == -1 ? 2 : z + 1) : z; }
constexpr int ZoomOut(int z) { return z > -16 ? (z == 1 ? -2 : z - 1) : z; }
constexpr int ActualSize() { return 1; }
constexpr int ZoomedSize(int size, int z) { return z > 1 ? size * z : (z < -1 ? size / -z : size); }

// The first fit of a new view into a client area of W × H: the last step of
// −16 … −1 at which the picture still fits (−17 when even −16 does not).
constexpr int InitialFit(int w, int h, int clientW, int clientH) {
  for (int n = -16; n <= -1; ++n)
    if (!(w / -n <= clientW && h / -n <= clientH)) return n - 1;
  return -1;
}

}  // namespace zoom
