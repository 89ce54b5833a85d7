#pragma once
// Printing a picture: Qt's print dialog as a modal dialog of the UI services
// (so scripts can answer it), then the picture on one page, as large as the
// page allows, pixels repeated or dropped, never blended.
// Thread-bound: the GUI thread.

#include <QPrintDialog>
#include <QPrinter>

#include "imaging/raster_image.h"
#include "platform/ui_services.h"

class PrintJob : public ModalDialog {
 public:
  explicit PrintJob(QWidget* parent = nullptr);
  std::string_view DialogName() const override { return "PrintDialog"; }
  int RunModal() override;

  QPrinter& Printer() { return printer_; }
  // Where the page goes in place of the printer (a picture of the page, to
  // look at what would be printed); null: the printer.
  void PrintOn(QPaintDevice* page) { page_ = page; }
  // Draws the picture on the page; false when the page cannot be drawn on.
  bool Print(const RasterImage& image);

 private:
  QPrinter printer_;
  QPaintDevice* page_ = nullptr;
  QWidget* parent_;
};
