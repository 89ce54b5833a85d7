#pragma once
// The three kinds of document window in their first form: the image window
// opens and shows a picture file, the capture and measurement windows are
// empty until their subsystems fill them in. Each kind keeps the class names
// the rest of the program refers to.
// Thread-bound: the user-interface thread.

#include <QImage>
#include <QVBoxLayout>
#include <string>

#include "app/ui/doc_view.h"

class PictureWidget;

// Image window.
class CMy008Doc : public CDocument {
 public:
  bool OnOpenDocument(const std::string& path) override;
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

class CMy008View : public CView {
 public:
  explicit CMy008View(CDocument& doc);
  void OnUpdate(CView* sender) override;

 private:
  PictureWidget* picture_;
};

// Capture window.
class CCapDoc : public CDocument {};

class CCapView : public CView {
 public:
  explicit CCapView(CDocument& doc);
};

// Measurement window.
class CStaticMeasure : public CDocument {
 public:
  // A picture file to measure on (command "打开图片并测量").
  bool AttachPictureFile(const std::string& path);
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

class CStaticMeasurView : public CView {
 public:
  explicit CStaticMeasurView(CDocument& doc);
  void OnUpdate(CView* sender) override;

 private:
  PictureWidget* picture_;
};
