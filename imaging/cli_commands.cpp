// ocularis-cli adjust / histogram / colours: the image window's readers,
// commands and writer, headless.
#include <cstdio>
#include <string>
#include <vector>

#include "imaging/adjust_request.h"
#include "imaging/histogram.h"
#include "imaging/image_readers.h"
#include "imaging/image_writer.h"
#include "platform/cli_registry.h"

namespace {

int BadArguments(const char* command, const std::string& why) {
  std::fprintf(stderr, "ocularis-cli %s: %s\n", command, why.c_str());
  return kCliBadArguments;
}

bool ReadInput(const char* command, const char* path, RasterImage& image) {
  std::string error;
  if (ReadImageFile(path, image, &error)) return true;
  std::fprintf(stderr, "ocularis-cli %s: %s: %s\n", command, path, error.c_str());
  return false;
}

int RunAdjust(int argc, char** argv) {
  if (argc < 4)
    return BadArguments("adjust", "usage: adjust IN OUT OP [NAME=VALUE ...] [OP ...]; operations:\n" + AdjustUsage());
  const std::vector<std::string> tokens(argv + 3, argv + argc);
  std::vector<AdjustRequest> requests;
  std::string error;
  if (!ParseAdjustRequests(tokens, requests, &error)) return BadArguments("adjust", error);
  if (!HasImageWriterFor(argv[2]))
    return BadArguments("adjust", std::string("OUT '") + argv[2] +
                                      "': no picture writer for this extension (bmp dib jpg jpeg jpe tif tiff sr "
                                      "ras pbm pgm ppm pxm pnm)");
  RasterImage image;
  if (!ReadInput("adjust", argv[1], image)) return kCliFailed;
  // Nothing is ever undone here: no step keeps a picture, so memory stays at
  // a few copies of the picture whatever the number of operations.
  UndoHistory history;
  history.SetUndoLevel(0);
  for (const AdjustRequest& request : requests) {
    switch (RunAdjustRequest(request, image, history, nullptr, &error)) {
      case AdjustOutcome::kDone:
        break;
      case AdjustOutcome::kBadParameters:
        return BadArguments("adjust", error);
      case AdjustOutcome::kNoMemory:
        std::fprintf(stderr, "ocularis-cli adjust: %s\n", error.c_str());
        return kCliFailed;
    }
  }
  if (!SaveImageAs(image, argv[2], &error)) {
    std::fprintf(stderr, "ocularis-cli adjust: %s: %s\n", argv[2], error.c_str());
    return kCliFailed;
  }
  return kCliOk;
}

int RunHistogram(int argc, char** argv) {
  if (argc != 2) return BadArguments("histogram", "usage: histogram IN");
  RasterImage image;
  if (!ReadInput("histogram", argv[1], image)) return kCliFailed;
  const HistogramRecord h = HistogramRecord::Count(image);
  std::printf("level,grey,red,green,blue\n");
  for (int i = 0; i < 256; ++i)
    std::printf("%d,%u,%u,%u,%u\n", i, h.counts[HistogramRecord::kGrey][i], h.counts[HistogramRecord::kRed][i],
                h.counts[HistogramRecord::kGreen][i], h.counts[HistogramRecord::kBlue][i]);
  return FinishCliOutput("histogram");
}

int RunColours(int argc, char** argv) {
  if (argc != 2) return BadArguments("colours", "usage: colours IN");
  RasterImage image;
  if (!ReadInput("colours", argv[1], image)) return kCliFailed;
  std::printf("image use %lld color\n", static_cast<long long>(CountColours(image)));
  return FinishCliOutput("colours");
}

}  // namespace

OCULARIS_CLI_COMMAND("adjust", "IN OUT OP [NAME=VALUE ...] ...: adjust a picture as the image window does", RunAdjust);
OCULARIS_CLI_COMMAND("histogram", "IN: grey, red, green and blue counts of a picture (CSV)", RunHistogram);
OCULARIS_CLI_COMMAND("colours", "IN: number of distinct colours of a picture", RunColours);
