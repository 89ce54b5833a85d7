#include "platform/picture.h"

#include <cstring>

Picture::Picture(int width, int height, bool bottomUp) : bottomUp_(bottomUp) {
  if (width <= 0 || height <= 0) return;
  storage_ = cv::Mat::zeros(height, StrideFor(width), CV_8UC1);
  mat_ = cv::Mat(height, width, CV_8UC3, storage_.data, static_cast<std::size_t>(StrideFor(width)));
}

Picture::Picture(const Picture& other) : bottomUp_(other.bottomUp_) {
  if (other.Empty()) return;
  storage_ = other.storage_.clone();
  mat_ = cv::Mat(other.Height(), other.Width(), CV_8UC3, storage_.data, other.mat_.step[0]);
}

Picture& Picture::operator=(const Picture& other) {
  if (this != &other) {
    Picture copy(other);
    *this = std::move(copy);
  }
  return *this;
}

bool Picture::CopyPixelsFrom(const Picture& source) {
  if (source.Width() != Width() || source.Height() != Height()) return false;
  if (!Empty()) std::memcpy(Data(), source.Data(), ByteSize());
  bottomUp_ = source.bottomUp_;
  return true;
}
