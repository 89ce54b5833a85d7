// ocularis-cli adjust / histogram / colours: the image window's readers,
// commands and writer, headless.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/adjust_request.h"
#include "imaging/histogram.h"
#include "imaging/image_readers.h"
#include "imaging/image_threads.h"
#include "imaging/image_writer.h"
#include "platform/cli_registry.h"

namespace {

// Prints "ocularis-cli COMMAND: why" to stderr and returns the bad-arguments exit code for the
// caller to pass on.
int BadArguments(const char* command, const std::string& why) {
  std::fprintf(stderr, "ocularis-cli %s: %s\n", command, why.c_str());
  return kCliBadArguments;
}

// Prints the reader's error after the command and path; callers turn false into kCliFailed.
bool ReadInput(const char* command, const char* path, RasterImage& image) {
  std::string error;
  if (ReadImageFile(path, image, &error)) return true;
  std::fprintf(stderr, "ocularis-cli %s: %s: %s\n", command, path, error.c_str());
  return false;
}

// "--threads N" or "--threads=N" anywhere among the arguments: taken out of
// args into threads (N at least 1). False with the reason for a bad one.
bool TakeThreadsOption(std::vector<std::string>& args, int& threads, std::string& why) {
  // Scans every argument, so the option may come before or after IN and OUT.
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string value;
    std::size_t used = 1;
    if (args[i] == "--threads") {
      if (i + 1 == args.size()) {
        why = "--threads needs a number";
        return false;
      }
      // The value is the next argument, so two entries are removed below.
      value = args[i + 1], used = 2;
    } else if (args[i].rfind("--threads=", 0) == 0) {
      value = args[i].substr(std::strlen("--threads="));
    } else {
      continue;
    }
    int n = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    // For example, "4x" stops before the end, "" is rejected, "0" is below 1, and a number above
    // kMaxImageThreads is too large.
    if (error != std::errc() || end != value.data() + value.size() || value.empty() || n < 1 || n > kMaxImageThreads) {
      why = "--threads '" + value + "': a whole number from 1 to " + std::to_string(kMaxImageThreads);
      return false;
    }
    threads = n;
    // Removes the option and its value so that the positional indexes below are those without it.
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i + used));
    // Revisits index i, which now holds the argument that followed; at i = 0 the unsigned wrap is
    // undone by ++i. If the option repeats, its last value wins.
    --i;
  }
  return true;
}

int RunAdjust(int argc, char** argv) {
  // args[0] is the command slot, so IN, OUT and the first operation are at indexes 1, 2 and 3.
  std::vector<std::string> args(argv, argv + argc);
  int threads = 0;  // OCULARIS_THREADS, else all cores
  std::string why;
  if (!TakeThreadsOption(args, threads, why)) return BadArguments("adjust", why);
  // At least IN, OUT and one operation must remain once the option is removed.
  if (args.size() < 4)
    return BadArguments(
        "adjust", "usage: adjust [--threads N] IN OUT OP [NAME=VALUE ...] [OP ...]; operations:\n" + AdjustUsage());
  // threads stays 0 unless --threads was given.
  if (threads > 0)
    SetImageThreads(threads);
  else
    ApplyImageThreadsSetting(0);
  const std::vector<std::string> tokens(args.begin() + 3, args.end());
  const char* in = args[1].c_str();
  const char* out = args[2].c_str();
  std::vector<AdjustRequest> requests;
  std::string error;
  if (!ParseAdjustRequests(tokens, requests, &error)) return BadArguments("adjust", error);
  // Checked before the picture is read, so a wrong extension fails before any decoding or
  // processing.
  if (!HasImageWriterFor(out))
    return BadArguments("adjust", std::string("OUT '") + out +
                                      "': no picture writer for this extension (bmp dib jpg jpeg jpe tif tiff sr "
                                      "ras pbm pgm ppm pxm pnm)");
  RasterImage image;
  if (!ReadInput("adjust", in, image)) return kCliFailed;
  // Nothing is ever undone here: no step keeps a picture, so memory stays at
  // a few copies of the picture whatever the number of operations.
  UndoHistory history;
  // With no undo levels, each command's UndoHistory stores nothing to undo.
  history.SetUndoLevel(0);
  for (const AdjustRequest& request : requests) {
    // The first failing operation ends the run before SaveImageAs, so nothing is written to OUT.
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
  if (!SaveImageAs(image, out, &error)) {
    std::fprintf(stderr, "ocularis-cli adjust: %s: %s\n", out, error.c_str());
    return kCliFailed;
  }
  return kCliOk;
}

// One CSV row per level 0..255, with grey, red, green and blue counts from HistogramRecord::Count.
int RunHistogram(int argc, char** argv) {
  if (argc != 2) return BadArguments("histogram", "usage: histogram IN");
  RasterImage image;
  if (!ReadInput("histogram", argv[1], image)) return kCliFailed;
  // 0 takes the thread count from the setting, as RunAdjust does when --threads is absent.
  ApplyImageThreadsSetting(0);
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
  ApplyImageThreadsSetting(0);
  // The count is cast to long long to match %lld.
  std::printf("image use %lld color\n", static_cast<long long>(CountColours(image)));
  return FinishCliOutput("colours");
}

}  // namespace

// Registers the command's name and help text with RunAdjust as its handler; the help text states
// the 1 to 64 range of --threads.
OCULARIS_CLI_COMMAND("adjust",
                     "[--threads N] IN OUT OP [NAME=VALUE ...] ...: adjust a picture as the image window does "
                     "(on N threads, 1 to 64; default OCULARIS_THREADS, else all cores)",
                     RunAdjust);
OCULARIS_CLI_COMMAND("histogram", "IN: grey, red, green and blue counts of a picture (CSV)", RunHistogram);
OCULARIS_CLI_COMMAND("colours", "IN: number of distinct colours of a picture", RunColours);
