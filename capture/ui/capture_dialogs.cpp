/*
 * Three dialogs, plus DescribeMode to put a video mode into words. DeviceChoiceDialog and
 * VideoModeDialog only list entries and report the chosen index, which the caller maps back to its
 * own vector. CameraSettingsDialog builds one editor per control the camera reports. Each editor
 * calls Apply with its control id, so every change reaches the camera at once. Apply shows a
 * refusal below the form and keeps the camera's words in lastError_.
 */
#include "capture/ui/capture_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "capture/capture_reasons.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/qt_string.h"

DeviceChoiceDialog::DeviceChoiceDialog(const std::vector<std::string>& names, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("视频捕捉设备选择"));
  list_ = new QComboBox(this);
  list_->setObjectName(kDeviceList);
  list_->setEditable(false);
  // Names of the program's own (a simulated camera) are translated; a device's own stay as they are.
  for (const std::string& name : names) list_->addItem(QCoreApplication::translate("CaptureCameras", name.c_str()));
  // With no names nothing is selected, so Selected() returns -1.
  list_->setCurrentIndex(names.empty() ? -1 : 0);
  list_->setMinimumContentsLength(28);
  QDialogButtonBox* box = OkCancelButtons(*this, tr("确定").toUtf8().constData(), tr("取消").toUtf8().constData());
  // OK accepts with no further check.
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(box);
}

int DeviceChoiceDialog::RunModal() { return RunDialog(*this); }
int DeviceChoiceDialog::Selected() const { return list_->currentIndex(); }

std::string DescribeMode(const VideoMode& mode) {
  char text[128];
  // A rate of 0 or less is left out. With %.4g, 30 prints as "30" and 29.97 as "29.97".
  if (mode.fps > 0)
    std::snprintf(text, sizeof text, "%d × %d, %.4g fps", mode.width, mode.height, mode.fps);
  else
    std::snprintf(text, sizeof text, "%d × %d", mode.width, mode.height);
  std::string s = text;
  // The format is added only when the mode has one.
  if (!mode.format.empty()) s += ", " + mode.format;
  return s;
}

VideoModeDialog::VideoModeDialog(const std::vector<VideoMode>& modes, const VideoMode& current, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(tr("Pin设置"));
  list_ = new QComboBox(this);
  list_->setObjectName(kModeList);
  // The first entry is the default. A mode equal to current overrides it, and if several are equal
  // the last one wins.
  int selected = modes.empty() ? -1 : 0;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    list_->addItem(ToQString(DescribeMode(modes[i])));
    if (modes[i] == current) selected = static_cast<int>(i);
  }
  list_->setCurrentIndex(selected);
  QDialogButtonBox* box = OkCancelButtons(*this, tr("确定").toUtf8().constData(), tr("取消").toUtf8().constData());
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QFormLayout(this);
  layout->addRow(tr("视频格式:"), list_);
  layout->addRow(box);
}

int VideoModeDialog::RunModal() { return RunDialog(*this); }
int VideoModeDialog::Selected() const { return list_->currentIndex(); }

CameraSettingsDialog::CameraSettingsDialog(Camera& camera, QWidget* parent) : QDialog(parent), camera_(camera) {
  setWindowTitle(tr("Filter设置"));
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  for (const CameraControl& c : camera.Controls()) {
    // The microscope camera's settings are named by the program (translated); a
    // V4L2 device's by its driver (as they are).
    const QString name = QCoreApplication::translate("CameraControls", c.name.c_str());
    // Copied, so each lambda keeps its own id after the loop moves on.
    const std::string id = c.id;
    QWidget* editor = nullptr;
    switch (c.kind) {
      case CameraControl::Kind::kBoolean: {
        auto* box = new QCheckBox(page);
        box->setChecked(c.value != 0);
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) { Apply(id, on ? 1 : 0); });
        editor = box;
        break;
      }
      case CameraControl::Kind::kMenu: {
        auto* list = new QComboBox(page);
        // One entry per value from minimum to maximum inclusive. Each is labelled from items when
        // one exists, else by number: minimum 2, maximum 4 and two items give "a", "b", "4". The
        // item data holds the value.
        for (std::int64_t v = c.minimum; v <= c.maximum; ++v) {
          const auto i = static_cast<std::size_t>(v - c.minimum);
          list->addItem(i < c.items.size() ? QCoreApplication::translate("CameraControls", c.items[i].c_str())
                                           : QString::number(v),
                        QVariant::fromValue(v));
        }
        // The list position is the value minus minimum.
        list->setCurrentIndex(static_cast<int>(c.value - c.minimum));
        // activated fires only on the user's choice, so building the list sends nothing to the
        // camera.
        connect(list, &QComboBox::activated, this,
                [this, id, list](int i) { Apply(id, list->itemData(i).value<std::int64_t>()); });
        editor = list;
        break;
      }
      case CameraControl::Kind::kButton: {
        auto* button = new QPushButton(name, page);
        button->setAutoDefault(false);
        // Each click sends 1.
        connect(button, &QPushButton::clicked, this, [this, id] { Apply(id, 1); });
        editor = button;
        break;
      }
      case CameraControl::Kind::kInteger: {
        // Sliders hold int: a wider range is shown on a spin box alone.
        const bool fits = c.minimum >= INT32_MIN && c.maximum <= INT32_MAX;
        auto* row = new QWidget(page);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* spin = new QSpinBox(row);
        spin->setRange(fits ? static_cast<int>(c.minimum) : INT32_MIN, fits ? static_cast<int>(c.maximum) : INT32_MAX);
        // A step of 0 or less becomes 1.
        spin->setSingleStep(static_cast<int>(std::max<std::int64_t>(1, c.step)));
        // Values are set before the connections below, so building the editor calls no Apply.
        spin->setValue(static_cast<int>(c.value));
        auto* slider = new QSlider(Qt::Horizontal, row);
        slider->setRange(spin->minimum(), spin->maximum());
        slider->setSingleStep(spin->singleStep());
        slider->setValue(spin->value());
        slider->setMinimumWidth(220);
        // The slider and spin box mirror each other. valueChanged fires only on a real change, so
        // the mirroring stops after one round. Only the spin box calls Apply, so each move sends
        // one change.
        connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
        connect(spin, &QSpinBox::valueChanged, slider, &QSlider::setValue);
        connect(spin, &QSpinBox::valueChanged, this, [this, id](int v) { Apply(id, v); });
        h->addWidget(slider, 1);
        h->addWidget(spin);
        editor = row;
        break;
      }
    }
    editor->setObjectName(QString::fromStdString(id));
    // Read-only controls are shown but disabled.
    editor->setEnabled(!c.readOnly);
    // A button shows its own name, so its row has no label.
    if (c.kind == CameraControl::Kind::kButton)
      form->addRow(QString(), editor);
    else
      form->addRow(tr("%1:").arg(name), editor);
  }
  // A camera with no controls gets a line saying so instead of an empty form.
  if (form->rowCount() == 0) form->addRow(new QLabel(tr("这台摄像头没有可调整的设置。"), page));
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(page);
  scroll->setWidgetResizable(true);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
  box->button(QDialogButtonBox::Close)->setText(tr("关闭"));
  // The Close button has the reject role but is connected to accept, so closing this way reports
  // acceptance.
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroll, 1);
  layout->addWidget(status_);
  layout->addWidget(box);
  // Wide enough for the longest setting's name in either language: no
  // label clipped, no sideways scrolling.
  const int needed = page->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() +
                     2 * scroll->frameWidth() + layout->contentsMargins().left() + layout->contentsMargins().right();
  resize(std::max(520, needed), 560);
}

int CameraSettingsDialog::RunModal() { return RunDialog(*this); }

void CameraSettingsDialog::Apply(const std::string& id, std::int64_t value) {
  std::string error;
  // A change that succeeds clears both the kept error and the status line.
  if (camera_.SetControl(id, value, &error)) {
    lastError_.clear();
    status_->clear();
    return;
  }
  lastError_ = error;
  // The status line shows the reason worded for the user, while lastError_ keeps the camera's own
  // text.
  status_->setText(ToQString(ReasonForUser(error, kCaptureReasons)));
}
