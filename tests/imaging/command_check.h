#pragma once
// The adjustment command takes fast paths (24-bit picture, rows converted in
// cache, a new picture written from the kept one); whatever it takes, its
// bytes must be those of the plain 24 → 32 → operation → 24, and undo must
// give the picture back.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "imaging/image_command.h"
#include "test_images.h"

using MakeProcess = std::function<std::unique_ptr<PixelProcess>()>;

inline void ExpectCommandMatchesWorkingForm(const RasterImage& src, const MakeProcess& make, const std::string& what) {
  RasterImage plain = src;
  plain.ConvertTo32();
  RunPixelProcess(*make(), plain, nullptr);
  plain.ConvertTo24();
  RasterImage image = src;
  UndoHistory history;
  EXPECT_EQ(ExecuteImageCommand(image, history, make(), nullptr), ImageCommandResult::kApplied);
  EXPECT_TRUE(SamePixels(image, plain)) << what;
  history.Undo(image);
  image.ConvertTo24();
  EXPECT_TRUE(SamePixels(image, src)) << "undo of " << what;
}
