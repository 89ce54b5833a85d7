/*
 * Builds a picture as two OpenCV matrices over one buffer. storage_ owns Height × stride
 * single-channel bytes. mat_ is a CV_8UC3 header over the same data with the padded step. Each
 * constructor sets storage_ first, then mat_ from its data pointer. Copies clone storage_ and
 * rebuild mat_ over the clone.
 */
#include "platform/picture.h"

#include <cstring>

Picture::Picture(int width, int height, bool bottomUp) : bottomUp_(bottomUp) {
  if (width <= 0 || height <= 0) return;
  // Zero-filling clears the padding too. For width 5 the stride is 16, which leaves 15 pixel bytes
  // and 1 padding byte per row.
  storage_ = cv::Mat::zeros(height, StrideFor(width), CV_8UC1);
  mat_ = cv::Mat(height, width, CV_8UC3, storage_.data, static_cast<std::size_t>(StrideFor(width)));
}

Picture Picture::FromMat(cv::Mat&& pixels, bool bottomUp) {
  Picture picture;
  if (pixels.empty() || pixels.type() != CV_8UC3 || pixels.dims != 2) return picture;
  const int width = pixels.cols, height = pixels.rows;
  const auto stride = static_cast<std::size_t>(StrideFor(width));
  // A width of 4 gives 12-byte rows that equal the stride, so the memory is shared through
  // reshape. A width of 5 gives 15 bytes against a stride of 16, so the pixels are copied and the
  // padding is zeroed.
  if (pixels.isContinuous() && pixels.step[0] == stride) {
    picture.storage_ = pixels.reshape(1, height);
    pixels.release();
  } else {
    picture = Unfilled(width, height, bottomUp);
    for (int y = 0; y < height; ++y) {
      std::uint8_t* row = picture.Row(y);
      std::memcpy(row, pixels.ptr(y), static_cast<std::size_t>(width) * 3);
      std::memset(row + static_cast<std::size_t>(width) * 3, 0, stride - static_cast<std::size_t>(width) * 3);
    }
    pixels.release();
  }
  picture.mat_ = cv::Mat(height, width, CV_8UC3, picture.storage_.data, stride);
  picture.bottomUp_ = bottomUp;
  return picture;
}

Picture Picture::Unfilled(int width, int height, bool bottomUp) {
  Picture picture;
  picture.bottomUp_ = bottomUp;
  if (width <= 0 || height <= 0) return picture;
  picture.storage_ = cv::Mat(height, StrideFor(width), CV_8UC1);
  picture.mat_ = cv::Mat(height, width, CV_8UC3, picture.storage_.data, static_cast<std::size_t>(StrideFor(width)));
  return picture;
}

Picture::Picture(const Picture& other) : bottomUp_(other.bottomUp_) {
  if (other.Empty()) return;
  storage_ = other.storage_.clone();
  mat_ = cv::Mat(other.Height(), other.Width(), CV_8UC3, storage_.data, other.mat_.step[0]);
}

Picture& Picture::operator=(const Picture& other) {
  if (this != &other) {
    // Copying through the copy constructor makes mat_ point into this picture's own clone, not
    // into other's storage.
    Picture copy(other);
    *this = std::move(copy);
  }
  return *this;
}

bool Picture::CopyPixelsFrom(const Picture& source) {
  if (source.Width() != Width() || source.Height() != Height()) return false;
  // The sizes match, so the strides match too and ByteSize covers both buffers. An empty pair
  // copies nothing but still takes the row-order flag.
  if (!Empty()) std::memcpy(Data(), source.Data(), ByteSize());
  bottomUp_ = source.bottomUp_;
  return true;
}
