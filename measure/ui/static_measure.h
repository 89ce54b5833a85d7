#pragma once
// The measurement window's document: one still picture (measure/still_picture.h)
// and the entity manager of its measurements. It routes the measuring
// commands to the manager, stores and loads the measurements as a ".QMF"
// file, hands the drawn picture to an image window and saves it as a picture
// file. It counts as modified while its measurements differ from what was
// last loaded or saved, so closing asks before anything is lost.
// Thread-bound: the user-interface thread.

#include <cstdint>
#include <functional>
#include <opencv2/core/types.hpp>
#include <span>
#include <string>

#include "app/app_settings.h"
#include "app/ui/document.h"
#include "measure/main_manager.h"
#include "measure/still_picture.h"

// What a measurement window takes from the application.
struct MeasureWindowContext {
  AppSettings* settings = nullptr;
  SettingsFile ini{"."};
  // A BMP file image into a new image window; false when there is no image window kind.
  std::function<bool(std::span<const std::uint8_t>)> openImageFromBmp;
  // The scale and options dialogs on a manager (the application's settings and file in context).
  std::function<void(CMainManager&)> runScaleDialog;
  std::function<void(CMainManager&)> runOptionSheet;
};

class CStaticMeasure : public Document {
  Q_OBJECT

 public:
  // Takes the application's drawing defaults and current scale for its
  // manager, as every measuring window does when it is first shown.
  CStaticMeasure(const DocumentKind& kind, UiServices& ui, MeasureWindowContext context);

  CMainManager& Manager() { return manager_; }
  const CMainManager& Manager() const { return manager_; }
  StillPicture& Pictures() { return picture_; }
  bool HasPicture() const { return !picture_.Empty(); }

  // The picture measured on (any row order; kept bottom-up).
  void AttachPicture(Picture picture);

  // The pointer in picture coordinates: a movement and a click (left button released).
  void MouseMoved(cv::Point p);
  void MouseClicked(cv::Point p);

  // Commands.
  void GoToEdit();
  void OpenMeasurementData();
  bool SaveMeasurementData();
  void SavePicture();
  // The document's own file, or Save As while it has none (or it is gone or read-only).
  bool Save() override;

  bool OnOpenDocument(const std::string& path) override;
  bool OnSaveDocument(const std::string& path) override;

 signals:
  // The measurements or their scale changed (not the pointer): lists of
  // them need refreshing.
  void MeasurementsChanged();

 private:
  // After anything that may have changed the measurements.
  void MeasurementsMayHaveChanged();
  // What was last loaded or saved is the unmodified state.
  void MarkClean();
  void RouteManagerCommand(CommandId id);
  QWidget* DialogParent() const;

  MeasureWindowContext context_;
  CMainManager manager_;
  StillPicture picture_;
  std::string cleanBytes_;
};
