#pragma once
// The program's picture: 8-bit blue-green-red pixels, rows padded to a
// multiple of 4 bytes, with a flag that says whether buffer row 0 is the
// bottom row of the picture (captured frames and measurement pictures) or the
// top row. The pixels live in a cv::Mat whose step is that padded stride, so
// OpenCV drawing, smoothing and copying work on it directly.
// Thread-bound: a Picture is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <opencv2/core/mat.hpp>

class Picture {
 public:
  // Row stride of a 24-bit picture: 3 × width rounded up to a multiple of 4.
  static constexpr int StrideFor(int width) { return (width * 3 + 3) & ~3; }

  Picture() = default;
  // A zero-filled picture; width and height must be > 0 (otherwise empty).
  Picture(int width, int height, bool bottomUp);

  // A picture over the pixels of a CV_8UC3 matrix: the matrix's memory is
  // taken as it is when its rows already lie 4-byte padded one after the
  // other (no copy), copied otherwise. Empty for anything else.
  static Picture FromMat(cv::Mat&& pixels, bool bottomUp);
  // A picture whose pixels are undefined until written, for pictures that are
  // always filled before they are read: its memory is touched only where it
  // is written, so a large one costs nothing until used.
  static Picture Unfilled(int width, int height, bool bottomUp);

  Picture(const Picture& other);             // deep copy
  Picture& operator=(const Picture& other);  // deep copy
  Picture(Picture&&) noexcept = default;
  Picture& operator=(Picture&&) noexcept = default;

  bool Empty() const { return mat_.empty(); }
  int Width() const { return mat_.cols; }
  int Height() const { return mat_.rows; }
  int Stride() const { return Empty() ? 0 : static_cast<int>(mat_.step[0]); }
  bool BottomUp() const { return bottomUp_; }
  void SetBottomUp(bool bottomUp) { bottomUp_ = bottomUp; }
  // Bytes of all rows including padding: Stride() × Height().
  std::size_t ByteSize() const { return static_cast<std::size_t>(Stride()) * Height(); }

  std::uint8_t* Data() { return mat_.data; }
  const std::uint8_t* Data() const { return mat_.data; }
  // Buffer row y (not picture row: see BottomUp()).
  std::uint8_t* Row(int y) { return mat_.ptr<std::uint8_t>(y); }
  const std::uint8_t* Row(int y) const { return mat_.ptr<std::uint8_t>(y); }

  // CV_8UC3 view of the pixels with the padded step. Drawing through it
  // changes the picture; it must not be reallocated (create() on it).
  cv::Mat& Mat() { return mat_; }
  const cv::Mat& Mat() const { return mat_; }

  // Copies the pixels of a picture of the same size and row order without
  // reallocating (the redraw refills its working picture this way).
  // Returns false when the sizes differ.
  bool CopyPixelsFrom(const Picture& source);

 private:
  cv::Mat storage_;  // Height × Stride bytes, owns the memory
  cv::Mat mat_;      // Height × Width CV_8UC3 view of storage_
  bool bottomUp_ = false;
};
