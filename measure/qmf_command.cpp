// ocularis-cli qmf: lists the measurements of a data file, or draws them onto
// a picture exactly as a measurement window does.
#include <cstdio>
#include <cstring>
#include <opencv2/core.hpp>
#include <string>
#include <string_view>

#include "measure/measurement_dump.h"
#include "measure/measurement_file.h"
#include "measure/still_picture.h"
#include "platform/cli_registry.h"
#include "platform/picture.h"
#include "platform/picture_file.h"

namespace {

void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: ocularis-cli qmf dump FILE [--format csv|json]\n"
               "       ocularis-cli qmf render FILE PICTURE OUT   (a .tif/.tiff OUT carries the file's scale)\n");
}

bool Load(const char* path, MeasurementSession& session) {
  const MeasurementLoadResult result = LoadMeasurementFile(path, session);
  if (!result.ok) std::fprintf(stderr, "qmf: %s: %s\n", path, result.error.c_str());
  return result.ok;
}

int Dump(int argc, char** argv) {
  std::string_view format = "csv";
  const char* file = nullptr;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--format" && i + 1 < argc) {
      format = argv[++i];
    } else if (arg.starts_with("--format=")) {
      format = arg.substr(9);
    } else if (!file && !arg.starts_with("--")) {
      file = argv[i];
    } else {
      std::fprintf(stderr, "qmf dump: unexpected argument '%s'\n", argv[i]);
      return kCliBadArguments;
    }
  }
  if (!file) {
    Usage(stderr);
    return kCliBadArguments;
  }
  if (format != "csv" && format != "json") {
    std::fprintf(stderr, "qmf dump: unknown format '%.*s' (csv or json)\n", static_cast<int>(format.size()),
                 format.data());
    return kCliBadArguments;
  }
  MeasurementSession session;
  if (!Load(file, session)) return kCliFailed;
  const std::string text = format == "csv" ? DumpMeasurementsCsv(session) : DumpMeasurementsJson(session);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return FinishCliOutput("qmf dump");
}

int Render(int argc, char** argv) {
  if (argc != 5) {
    Usage(stderr);
    return kCliBadArguments;
  }
  MeasurementSession session;
  if (!Load(argv[2], session)) return kCliFailed;
  cv::Mat loaded;
  std::string error;
  // Read as a measurement window opens a picture: the header's size checked
  // before decoding, regular files only.
  if (!ReadPictureFileBgr(argv[3], loaded, &error)) {
    std::fprintf(stderr, "qmf: %s: %s\n", argv[3], error.c_str());
    return kCliFailed;
  }
  try {
    // The measurement window's picture: the measurements drawn on a working
    // copy of the source.
    StillPicture picture;
    picture.Attach(Picture::FromMat(std::move(loaded), false));
    // A TIFF carries the file's scale, so ImageJ and Fiji open it calibrated.
    const PictureCalibration calibration{session.xScale, session.yScale};
    if (!WritePictureFile(argv[4], picture.DrawWhole(session), calibration, &error)) {
      std::fprintf(stderr, "qmf: %s: %s\n", argv[4], error.c_str());
      return kCliFailed;
    }
  } catch (const cv::Exception& e) {
    std::fprintf(stderr, "qmf: %s\n", e.what());
    return kCliFailed;
  }
  return kCliOk;
}

int Qmf(int argc, char** argv) {
  if (argc < 2) {
    Usage(stderr);
    return kCliBadArguments;
  }
  const std::string_view sub = argv[1];
  if (sub == "dump") return Dump(argc, argv);
  if (sub == "render") return Render(argc, argv);
  if (sub == "--help" || sub == "help") {
    Usage(stdout);
    return kCliOk;
  }
  std::fprintf(stderr, "qmf: unknown sub-command '%s'\n", argv[1]);
  Usage(stderr);
  return kCliBadArguments;
}

}  // namespace

OCULARIS_CLI_COMMAND("qmf", "list measurement data (dump) or draw it onto a picture (render)", Qmf);
