/*
 * Shows a HistogramRecord as one of four 256-column bar graphs chosen in a combo box, with a
 * colour ramp under it and six figure labels. The constructor builds all four graphs and ramps
 * once. OnChannel, OnPress and OnDrag change the channel or the record's range, then call Refresh,
 * which rebuilds display_ and the label texts and asks the graph area to repaint.
 * HistogramGraphArea only paints display_ and forwards left-button x positions; as the dialog's
 * friend it reaches these private members directly.
 */
#include "imaging/ui/histogram_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "platform/ui/dialog_buttons.h"
#include "platform/ui/qt_string.h"

// The graph: paints the dialog's display image and hands left-button
// presses and drags to it.
class HistogramGraphArea : public QWidget {
 public:
  explicit HistogramGraphArea(HistogramDialog& dialog) : QWidget(&dialog), dialog_(dialog) {
    setObjectName(kHistogramGraph);
    // 256 wide so that a widget x coordinate is directly a level from 0 to 255.
    setFixedSize(256, kHistogramGraphHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, dialog_.display_);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) dialog_.OnPress(event->position().toPoint().x());
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // A move event carries no button of its own, so buttons() tests the held left button; OnDrag
    // also ignores moves that follow no press in the current channel.
    if (event->buttons() & Qt::LeftButton) dialog_.OnDrag(event->position().toPoint().x());
  }

 private:
  HistogramDialog& dialog_;
};

namespace {

// A 256 by 10 strip from black to the channel's full colour, one column per level: for kRed,
// column 128 is qRgb(128, 0, 0). Any channel other than grey, red or green gets the blue ramp.
QPixmap Ramp(int channel) {
  QImage ramp(256, 10, QImage::Format_RGB32);
  for (int x = 0; x < 256; ++x) {
    const QRgb c = channel == HistogramRecord::kGrey    ? qRgb(x, x, x)
                   : channel == HistogramRecord::kRed   ? qRgb(x, 0, 0)
                   : channel == HistogramRecord::kGreen ? qRgb(0, x, 0)
                                                        : qRgb(0, 0, x);
    for (int y = 0; y < 10; ++y) ramp.setPixel(x, y, c);
  }
  return QPixmap::fromImage(ramp);
}

}  // namespace

HistogramDialog::HistogramDialog(HistogramRecord record, QWidget* parent)
    : QDialog(parent), record_(std::move(record)) {
  setWindowTitle(tr("Histogram"));
  for (int c = 0; c < 4; ++c) {
    graphs_[c] = BuildHistogramGraph(record_.counts[c], kHistogramGraphHeight);
    ramps_[c] = Ramp(c);
  }
  channelBox_ = new QComboBox(this);
  channelBox_->setObjectName(kHistogramChannelBox);
  channelBox_->addItems({tr("Gray"), tr("Red"), tr("Green"), tr("Blue")});
  graph_ = new HistogramGraphArea(*this);
  ramp_ = new QLabel(this);
  ramp_->setObjectName(kHistogramRamp);
  ramp_->setFixedSize(256, 10);

  const QString captions[6] = {tr("范围:"), tr("Mean:"), tr("像素数:"), tr("Count:"), tr("Average"), tr("Percentile:")};
  const char* names[6] = {kHistogramRangeLabel, kHistogramMeanLabel,    kHistogramPixelsLabel,
                          kHistogramCountLabel, kHistogramAverageLabel, kHistogramPercentLabel};
  // Two columns as laid out: range | count, mean | average, pixels | percentile.
  const int order[6] = {0, 3, 1, 4, 2, 5};
  auto* grid = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    // Labels are stored by field index f, not by grid position, so figures_ keeps the order
    // Refresh fills them in; for i = 1, f = 3 puts the count in row 0, columns 2 and 3.
    const int f = order[i];
    figures_[f] = new QLabel(this);
    figures_[f]->setObjectName(names[f]);
    grid->addWidget(new QLabel(captions[f], this), i / 2, (i % 2) * 2);
    grid->addWidget(figures_[f], i / 2, (i % 2) * 2 + 1);
  }

  auto* box = new QDialogButtonBox(this);
  QPushButton* ok = box->addButton(tr("确定(&O)"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(kHistogramOkButton);
  ok->setDefault(true);
  connect(box, &QDialogButtonBox::accepted, this, [this] {
    ramp_->clear();
    accept();
  });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(channelBox_);
  layout->addWidget(graph_);
  layout->addWidget(ramp_);
  layout->addLayout(grid);
  layout->addWidget(box);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // addItems has already made the index 0 before this connect, so OnChannel is called directly to
  // draw the first graph and fill the labels; it must come after every widget exists, since
  // Refresh uses figures_ and graph_.
  connect(channelBox_, &QComboBox::currentIndexChanged, this, &HistogramDialog::OnChannel);
  OnChannel(channelBox_->currentIndex());
}

int HistogramDialog::RunModal() { return RunDialog(*this); }

void HistogramDialog::OnChannel(int channel) {
  // currentIndexChanged can send -1 when the box is empty; such indexes are ignored so graphs_ and
  // ramps_ are never read out of range.
  if (channel < 0 || channel > 3) return;
  channel_ = static_cast<HistogramRecord::Channel>(channel);
  ramp_->setPixmap(ramps_[channel]);
  // A new channel drops the previous selection, so its graph shows no inverted range until the
  // next press.
  record_.ResetRange();
  selecting_ = false;
  Refresh();
}

void HistogramDialog::OnPress(int x) {
  record_.Press(x);
  selecting_ = true;
  Refresh();
}

void HistogramDialog::OnDrag(int x) {
  // A drag that did not start with a press since the last channel change changes nothing.
  if (!selecting_) return;
  record_.Drag(x);
  Refresh();
}

void HistogramDialog::Refresh() {
  // A copy, so the inversion never touches the cached graph of the channel.
  RasterImage shown = graphs_[channel_];
  if (selecting_) InvertGraphColumns(shown, record_.rangeStart, record_.rangeEnd);
  display_ = QImage(256, kHistogramGraphHeight, QImage::Format_BGR888);
  // Each row's 3 * 256 bytes go straight into a scan line; a graph that is not true colour gives a
  // white display instead.
  if (shown.IsTrueColour())
    for (int y = 0; y < shown.Height(); ++y) std::memcpy(display_.scanLine(y), shown.Row(y), 3 * 256);
  else
    display_.fill(Qt::white);
  const HistogramRecord::Labels l = record_.LabelTexts(channel_);
  // Same order in which figures_ was filled by field index: range, mean, pixels, count, average,
  // percentile.
  const std::string* texts[6] = {&l.range, &l.mean, &l.pixels, &l.count, &l.average, &l.percent};
  for (int i = 0; i < 6; ++i) figures_[i]->setText(ToQString(*texts[i]));
  graph_->update();
}
