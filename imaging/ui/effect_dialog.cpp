/*
 * Builds an adjustment dialog from an EffectDialogLayout: a preview area, up to three sliders with
 * value labels, optional radio choices, a check box and a Reset button, then OK and Cancel. Each
 * control change calls Recompute, which reads the controls into values_, computes the preview from
 * the reduced copy and repaints. ShowValues writes values_ back to the controls with slider
 * signals blocked, so it does not start Recompute again.
 */
#include "imaging/ui/effect_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <string>

#include "imaging/ui/upright_drawing.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/qt_string.h"

namespace {

const QColor kAreaColour(191, 202, 251);
const QColor kFrameColour(192, 192, 192);
// Dialog units: a quarter of the average character width across, an eighth
// of the line height down.
constexpr int kUnitsPerCharacter = 4;
constexpr int kUnitsPerLine = 8;

// A text of the layout table in the user's language; the table marks its
// texts with this context.
QString Text(std::string_view text) { return QCoreApplication::translate("EffectDialog", std::string(text).c_str()); }

}  // namespace

// The preview inside a one-pixel frame: the area is the widget less its border.
class EffectDialog::PreviewArea : public QWidget {
 public:
  PreviewArea(EffectDialog& dialog, QSize area) : QWidget(&dialog), dialog_(dialog), area_(area) {
    setObjectName(kEffectPreviewArea);
    // Two extra pixels each way hold the one-pixel frame; the fill and the frame together cover
    // every pixel, which is why the widget is marked opaque.
    setFixedSize(area + QSize(2, 2));
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  QSize Area() const { return area_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect area(QPoint(1, 1), area_);
    painter.fillRect(area, kAreaColour);
    const RasterImage& preview = dialog_.preview_;
    if (!preview.Empty()) {
      // PlacePreview's rectangle is relative to the area, so it is shifted past the frame.
      const PreviewRect r = PlacePreview(area_.width(), area_.height(), preview.Width(), preview.Height());
      DrawUpright(painter, preview, QRect(area.left() + r.x, area.top() + r.y, r.width, r.height));
    }
    painter.setPen(kFrameColour);
    // Shrinking by one pixel keeps the one-pixel outline on the widget's outermost pixels.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  EffectDialog& dialog_;
  QSize area_;
};

// layout_ is a reference, so the layout must outlive the dialog.
EffectDialog::EffectDialog(const RasterImage& picture, const EffectDialogLayout& layout, QWidget* parent)
    : QDialog(parent), layout_(layout), values_(InitialValues(layout)) {
  setWindowTitle(Text(layout.caption));
  const QFontMetrics metrics(font());
  // An area of 200 by 100 units, with an average character width of 8 px and a line height of 16
  // px, becomes 200 × 8 / 4 = 400 by 100 × 16 / 8 = 200 pixels.
  const QSize area(layout.areaWidth * metrics.averageCharWidth() / kUnitsPerCharacter,
                   layout.areaHeight * metrics.height() / kUnitsPerLine);
  area_ = new PreviewArea(*this, area);
  source_ = MakePreviewSource(picture, area.width(), area.height());

  auto* controls = new QVBoxLayout;
  auto* grid = new QGridLayout;
  // At most three sliders are built, because the name and widget arrays have three slots; any
  // later layout entries are skipped.
  for (std::size_t i = 0; i < layout.sliders.size() && i < 3; ++i) {
    const EffectSlider& s = layout.sliders[i];
    const int row = static_cast<int>(i);
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(kEffectSliderNames[i]);
    slider->setRange(s.minimum, s.maximum);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setMinimumWidth(metrics.averageCharWidth() * 24);
    auto* value = new QLabel(this);
    value->setObjectName(kEffectValueLabelNames[i]);
    // Sized for a sign and four digits, so the label keeps its width as the values change.
    value->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("-0000")));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!s.label.empty()) grid->addWidget(new QLabel(Text(s.label), this), row, 0);
    grid->addWidget(slider, row, 1);
    if (!s.right.empty()) grid->addWidget(new QLabel(Text(s.right), this), row, 2);
    grid->addWidget(value, row, 3);
    sliders_[i] = slider;
    valueLabels_[i] = value;
    connect(slider, &QSlider::valueChanged, this, &EffectDialog::Recompute);
  }
  controls->addLayout(grid);

  if (!layout.choices.empty()) {
    auto* group = new QGroupBox(Text(layout.choiceGroup), this);
    auto* row = new QHBoxLayout(group);
    choices_ = new QButtonGroup(this);
    for (std::size_t i = 0; i < layout.choices.size(); ++i) {
      auto* button = new QRadioButton(Text(layout.choices[i]), group);
      button->setObjectName(QStringLiteral("choice%1").arg(i));
      // The button id is its index, which Recompute takes as the choice.
      choices_->addButton(button, static_cast<int>(i));
      row->addWidget(button);
    }
    row->addStretch();
    connect(choices_, &QButtonGroup::idClicked, this, &EffectDialog::Recompute);
    controls->addWidget(group);
  }
  if (!layout.check.empty()) {
    check_ = new QCheckBox(Text(layout.check), this);
    check_->setObjectName(kEffectCheckBox);
    connect(check_, &QCheckBox::clicked, this, &EffectDialog::Recompute);
    controls->addWidget(check_);
  }
  if (layout.reset) {
    auto* reset = new QPushButton(tr("重置(&R)"), this);
    reset->setObjectName(kEffectResetButton);
    // Not auto-default, so Reset does not become the default button when it has focus.
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, &EffectDialog::Reset);
    auto* row = new QHBoxLayout;
    row->addWidget(reset);
    row->addStretch();
    controls->addLayout(row);
  }
  controls->addStretch();
  QDialogButtonBox* box =
      OkCancelButtons(*this, tr("确定(&O)").toUtf8().constData(), tr("取消(&C)").toUtf8().constData());
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  controls->addWidget(box);

  auto* columns = new QHBoxLayout(this);
  columns->addWidget(area_, 0, Qt::AlignTop);
  columns->addLayout(controls);

  // The controls get values_ first, because Recompute reads values_ back from the controls and
  // would otherwise take the sliders' defaults.
  ShowValues();
  Recompute();
}

int EffectDialog::RunModal() { return RunDialog(*this); }

void EffectDialog::Reset() {
  values_ = InitialValues(layout_);
  ShowValues();
  Recompute();
}

void EffectDialog::ShowValues() {
  for (int i = 0; i < 3; ++i) {
    if (!sliders_[i]) continue;
    // Blocking the slider's signals stops setValue from calling Recompute, which itself ends in
    // ShowValues.
    const QSignalBlocker quiet(sliders_[i]);
    sliders_[i]->setValue(values_.value[i]);
    // The label reads the slider back, so it shows the value as clamped to the slider's range.
    valueLabels_[i]->setText(QString::number(sliders_[i]->value()));
  }
  if (choices_)
    if (QAbstractButton* b = choices_->button(values_.choice)) b->setChecked(true);
  if (check_) check_->setChecked(values_.flag != 0);
}

void EffectDialog::Recompute() {
  for (int i = 0; i < 3; ++i)
    if (sliders_[i]) values_.value[i] = sliders_[i]->value();
  // checkedId is −1 when no button is checked; that counts as choice 0.
  if (choices_) values_.choice = std::max(0, choices_->checkedId());
  if (check_) values_.flag = check_->isChecked() ? 1 : 0;
  // Computed from the reduced copy, not the picture; the labels and the area are refreshed
  // afterwards.
  preview_ = ComputePreview(source_, layout_.effect, values_);
  ShowValues();
  area_->update();
}
