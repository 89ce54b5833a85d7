#pragma once
// "Histogram": the picture's grey, red, green and blue counts as bar graphs;
// dragging over the graph selects a level range whose figures the labels
// show. Read-only; its only button closes it.
// Thread-bound: the GUI thread.

#include <QDialog>
#include <QImage>
#include <array>

#include "imaging/histogram.h"
#include "platform/ui_services.h"

class QComboBox;
class QLabel;
class HistogramGraphArea;

// Widget object names, for tests and accessibility tools.
inline constexpr const char* kHistogramChannelBox = "channel";
inline constexpr const char* kHistogramGraph = "graph";
inline constexpr const char* kHistogramRamp = "ramp";
inline constexpr const char* kHistogramRangeLabel = "range";
inline constexpr const char* kHistogramMeanLabel = "mean";
inline constexpr const char* kHistogramPixelsLabel = "pixels";
inline constexpr const char* kHistogramCountLabel = "count";
inline constexpr const char* kHistogramAverageLabel = "average";
inline constexpr const char* kHistogramPercentLabel = "percentile";
inline constexpr const char* kHistogramOkButton = "ok";

// Height of the graph area in pixels; it is 256 wide, one column per level.
inline constexpr int kHistogramGraphHeight = 160;

class HistogramDialog : public QDialog, public ModalDialog {
  Q_OBJECT
 public:
  explicit HistogramDialog(HistogramRecord record, QWidget* parent = nullptr);

  std::string_view DialogName() const override { return "DlgHistogram"; }
  int RunModal() override;

  const HistogramRecord& Record() const { return record_; }
  // What the graph area paints, 1:1 from its top-left corner.
  const QImage& Display() const { return display_; }

 private:
  friend class HistogramGraphArea;
  void OnChannel(int channel);
  void OnPress(int x);
  void OnDrag(int x);
  // The channel's graph, with the range inverted once the mouse chose one, and the labels.
  void Refresh();

  HistogramRecord record_;
  HistogramRecord::Channel channel_ = HistogramRecord::kGrey;
  bool selecting_ = false;  // a press chose the range (until the channel changes)
  std::array<RasterImage, 4> graphs_;
  std::array<QPixmap, 4> ramps_;
  QImage display_;
  QComboBox* channelBox_;
  HistogramGraphArea* graph_;
  QLabel* ramp_;
  QLabel* figures_[6];
};
