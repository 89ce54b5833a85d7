#include "imaging/pixel_process.h"

int ChannelMaskFromChoice(int choice) {
  switch (choice) {
    case 1:
      return kChannelRed;
    case 2:
      return kChannelGreen;
    case 3:
      return kChannelBlue;
    default:
      return kChannelAll;
  }
}

bool RunPixelProcess(PixelProcess& op, RasterImage& image, ProgressSink* progress) {
  if (!op.Validate(image)) return false;
  op.Enter(image);
  if (progress) progress->Reset();
  if (op.Kind() == ProcessKind::kWholeImage) {
    op.WholeImage(image, progress);
  } else {
    const int h = image.Height();
    int shown = -1;
    for (int y = 0; y < h; ++y) {
      op.StepRow(image, y, image.Row(y));
      const int percent = static_cast<int>(100LL * (y + 1) / h);
      if (progress && percent != shown) progress->SetPercent(shown = percent);
    }
  }
  op.Leave(image);
  return true;
}
