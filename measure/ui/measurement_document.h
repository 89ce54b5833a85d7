#pragma once
// The measurement window's document: one still picture (measure/still_picture.h)
// measured on (measure/ui/measuring_document.h). It hands the drawn picture
// to an image window and saves it as a picture file.
// Thread-bound: the user-interface thread.

#include "measure/still_picture.h"
#include "measure/ui/measuring_document.h"

class MeasurementDocument : public MeasuringDocument {
  Q_OBJECT

 public:
  MeasurementDocument(const DocumentKind& kind, UiServices& ui, MeasureWindowContext context);

  StillPicture& Pictures() { return picture_; }
  bool HasPicture() const { return !picture_.Empty(); }

  // The picture measured on (any row order; kept bottom-up).
  void AttachPicture(Picture picture);

  // Commands.
  void GoToEdit();
  void SavePicture();

 private:
  StillPicture picture_;
};
