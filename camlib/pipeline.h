#pragma once
// The raw image pipeline: derived tables, raw frame → BGR picture, raw output,
// white balance, brightness and dead pixel detection. Pure functions on the
// caller's buffers; integer arithmetic throughout. Thread-compatible.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace pixlink {

// Sensor read-out geometry of one resolution mode.
struct ModeGeometry {
  std::uint32_t rows;       // rows read per frame
  std::uint32_t rowLength;  // samples per row
  std::uint32_t roiWidth, roiHeight, roiX, roiY;
  std::uint32_t outWidth, outHeight;
  std::uint16_t maxExposure;
  bool colour;
};
inline constexpr int kModeCount = 4;
const ModeGeometry& Mode(int mode);  // mode must be 0..3

using ToneTable = std::array<std::uint8_t, 256>;
using GainTable = std::array<std::uint8_t, 256>;
using Matrix4 = std::array<std::array<std::int32_t, 4>, 4>;  // rows: input R, G, B, constant

ToneTable BuildToneTable(int gamma, int contrast);
GainTable BuildGainTable(int gain);
Matrix4 SaturationMatrix(int saturation);
Matrix4 ColourMatrix(int saturation);  // base matrix × saturation matrix

struct Gains {
  std::int32_t r, g, b;
};
// One-shot white balance over a BGR picture; nothing when the sums do not allow it.
std::optional<Gains> WhiteBalance(const std::uint8_t* picture, std::uint32_t width, std::uint32_t height);
std::optional<Gains> WhiteBalanceFromSums(std::uint64_t sumB, std::uint64_t sumG, std::uint64_t sumR);
// Brightness for auto exposure.
int Brightness(const std::uint8_t* picture, std::uint32_t width, std::uint32_t height);

// Everything a picture needs from the camera's parameters, taken once per frame.
struct PictureSettings {
  int mode = 1;
  bool wide = false;
  bool monochrome = false;
  bool colourCorrection = true;
  ToneTable tone{};
  GainTable gainR{}, gainG{}, gainB{};
  // The channel gains the tables were built from (R, G, B); -1 when unknown.
  std::int32_t gains[3] = {-1, -1, -1};
  Matrix4 colour{};
};

// A raw frame as the device delivered it, seen through the field merge:
// row m of the merged frame lives at Row(m).
class RawFrame {
 public:
  RawFrame(std::uint8_t* data, const ModeGeometry& mode, bool wide, bool merge);
  std::uint8_t* Row(std::uint32_t m) const { return rows_[m]; }
  std::uint32_t Rows() const { return static_cast<std::uint32_t>(rows_.size()); }
  std::uint32_t RowBytes() const { return rowBytes_; }
  // Rows rebuilt by the merge (all rows when not merged).
  std::uint32_t MergedRows() const { return merged_; }

 private:
  std::vector<std::uint8_t*> rows_;
  std::uint32_t rowBytes_;
  std::uint32_t merged_;
};

using DeadPixel = std::pair<std::uint16_t, std::uint16_t>;  // x, merged row
inline constexpr int kMaxDeadPixels = 100;
inline constexpr int kDetectLimit = 50;
// Hot pixel detection on 8-bit samples of the merged frame.
std::vector<DeadPixel> DetectDeadPixels(const RawFrame& frame, std::uint32_t width, std::uint32_t height);
// Replaces each listed 8-bit sample with the mean of its same-colour horizontal neighbours.
void CorrectDeadPixels(const RawFrame& frame, std::uint32_t width, const std::vector<DeadPixel>& pixels);

// Crop, tone, subsampling, colour reconstruction, monochrome and, when
// `applyColour`, the gain tables and colour matrix, in one sweep. `picture`
// holds outWidth × outHeight × 3 bytes, rows top to bottom.
void RenderPicture(const RawFrame& frame, const PictureSettings& s, bool applyColour, std::uint8_t* picture);
// The colour step alone (gain tables, then the matrix if colour correction is on).
void ApplyColour(const PictureSettings& s, std::uint8_t* picture, std::uint32_t pixels);
void MirrorRows(std::uint8_t* picture, std::uint32_t width, std::uint32_t height);
void ReverseRowOrder(std::uint8_t* picture, std::uint32_t rowBytes, std::uint32_t height);

// Unprocessed output: outWidth × outHeight samples of 1 byte (8-bit) or 2 bytes
// (16-bit, little-endian, 12 bits left-aligned). `frame` is merged in every mode but 0.
void RawOutput(const RawFrame& frame, int mode, bool wide, std::uint8_t* destination);
std::uint32_t RawOutputBytes(int mode, bool wide);

}  // namespace pixlink
