#pragma once
// The measuring windows' settings: the named scales with the pair in use,
// and the drawing defaults with the cursor options. The application holds
// one group for the whole run and keeps it in its settings file. Each read
// overwrites its fields; each write writes every key of its part. A missing
// file, section or key reads as the defaults, and so does a value the dialog
// that writes it would refuse (a negative size, a non-finite scale).
// Qt-free. Thread-bound: the user-interface thread.

#include <filesystem>

#include "measure/drawing_defaults.h"
#include "measure/scale_list_model.h"

struct MeasureSettings {
  ScaleState scale;
  DrawingDefaults drawing;

  // [COORDINATE] and one [SCALELISTn] per named scale.
  void ReadScales(const std::filesystem::path& file);
  bool WriteScales(const std::filesystem::path& file) const;
  // [SYSTEM] DEFPENWIDTH, the colours, [NODE], [FONT], [DISPLAY], [MOUSECURSOR].
  void ReadDrawingDefaults(const std::filesystem::path& file);
  bool WriteDrawingDefaults(const std::filesystem::path& file) const;
};
