#pragma once
// What every window that measures shares: the entity session of its
// measurements, the measuring commands routed to it (tools, entry and
// selection menus, scale, options), the measurements stored and loaded as a
// ".QMF" file, and the pointer. The window counts as modified while its
// measurements differ from what was last loaded or saved, so closing asks
// before anything is lost. The measurement window adds its still picture,
// the capture window its live one.
// Thread-bound: the user-interface thread.

#include <filesystem>
#include <functional>
#include <opencv2/core/types.hpp>
#include <string>

#include "measure/measure_settings.h"
#include "measure/measurement_session.h"
#include "platform/picture.h"
#include "shell/ui/document.h"

class QWidget;
struct MeasurementLoadResult;

// What a measuring window takes from the application.
struct MeasureWindowContext {
  // The measuring settings the windows share, and the file they are kept in.
  MeasureSettings* settings = nullptr;
  std::filesystem::path settingsFile;
  // A copy of a picture into a new image window; false when there is no image window kind.
  std::function<bool(const Picture&)> openImage;
};

class MeasuringDocument : public Document {
  Q_OBJECT

 public:
  // Takes the shared drawing defaults and current scale for its
  // session, as every measuring window does when it is first shown.
  MeasuringDocument(const DocumentKind& kind, UiServices& ui, MeasureWindowContext context);

  MeasurementSession& Session() { return session_; }
  const MeasurementSession& Session() const { return session_; }

  // The pointer in picture coordinates: a movement and a click (left button released).
  void MouseMoved(cv::Point p);
  void MouseClicked(cv::Point p);
  // A button pressed with the session's flags (2 right, + 1 left, 4 shift, 8 control, 16 middle held).
  void MouseButtonDown(cv::Point p, int flags);

  // Commands.
  void OpenMeasurementData();
  bool SaveMeasurementData();
  // The document's own file, or Save As while it has none (or it is gone or read-only).
  bool Save() override;

  bool LoadFile(const std::string& path) override;
  bool SaveFile(const std::string& path) override;

 signals:
  // The measurements or their scale changed (not the pointer): lists of
  // them need refreshing.
  void MeasurementsChanged();

 protected:
  // Measurements are stored as ".QMF", whatever window holds them.
  FileChooserRequest SaveAsRequest() const override;
  // After anything that may have changed the measurements.
  void MeasurementsMayHaveChanged();
  QWidget* DialogParent() const;
  // The settings dialogs (scale, options) belong to the program's window,
  // not this one: what they change is shared by every measuring window.
  QWidget* SettingsDialogParent() const;
  const MeasureWindowContext& Context() const { return context_; }

 private:
  // What was last loaded or saved is the unmodified state.
  void MarkClean();
  void ShowLoadFailure(const std::string& path, const MeasurementLoadResult& result);
  void ShowSaveFailure(const std::string& path, const std::string& reason);

  MeasureWindowContext context_;
  MeasurementSession session_;
  std::string cleanBytes_;
};
