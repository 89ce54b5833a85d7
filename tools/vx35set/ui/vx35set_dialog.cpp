/*
 * Builds the camera-settings window and runs its two actions. The constructor fills a combo box
 * from ListV4l2Cameras in enumeration order and wires three buttons: save calls SaveSettings,
 * about calls ShowAbout, and OK accepts the dialog. SaveSettings passes the combo's current index
 * to ExportCameraSettings and turns the result into a message through the UiServices. Both dialogs
 * run modally through RunDialog, and the about box is shown through ui_.
 */
#include "tools/vx35set/ui/vx35set_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "capture/v4l2_camera_list.h"
#include "platform/reasons.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/qt_string.h"
#include "platform/ui_text.h"
#include "tools/vx35set/camera_settings_export.h"

Vx35setDialog::Vx35setDialog(UiServices& ui, V4l2Nodes& nodes, std::filesystem::path file, std::string version,
                             QWidget* parent)
    : QDialog(parent), ui_(ui), nodes_(nodes), file_(std::move(file)), version_(std::move(version)) {
  setWindowTitle(tr("摄像头参数保存"));

  // Positions in the list are positions in the enumeration: never sorted.
  devices_ = new QComboBox(this);
  devices_->setObjectName(kVx35DeviceList);
  devices_->setEditable(false);
  // Sizes the list for at least 24 characters, so short or absent camera names do not shrink the
  // window.
  devices_->setMinimumContentsLength(24);
  devices_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  for (const CameraInfo& camera : ListV4l2Cameras(nodes_)) devices_->addItem(ToQString(camera.name));
  // With no camera the list has no selection, and SaveSettings then passes index -1.
  devices_->setCurrentIndex(devices_->count() > 0 ? 0 : -1);
  auto* label = new QLabel(tr("视频捕捉设备:"), this);
  label->setBuddy(devices_);

  auto* save = new QPushButton(tr("参数保存..."), this);
  save->setObjectName(kVx35SaveButton);
  // Only OK is the default button: without this a focused Save or About button would take the
  // Enter key.
  save->setAutoDefault(false);
  connect(save, &QPushButton::clicked, this, &Vx35setDialog::SaveSettings);

  auto* ok = new QPushButton(tr("确定"), this);
  ok->setObjectName(kOkButton);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* about = new QPushButton(tr("关于 VX35Set(&A)..."), this);
  about->setObjectName(kVx35AboutButton);
  about->setAutoDefault(false);
  connect(about, &QPushButton::clicked, this, &Vx35setDialog::ShowAbout);

  auto* grid = new QGridLayout;
  grid->addWidget(label, 0, 0);
  grid->addWidget(devices_, 0, 1);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(about);
  buttons->addStretch(1);
  buttons->addWidget(save);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(12);
  layout->addLayout(buttons);
}

int Vx35setDialog::RunModal() { return RunDialog(*this); }

void Vx35setDialog::SaveSettings() {
  // The list is read anew: a camera unplugged since the window opened is
  // simply not found.
  std::string error;
  // The combo's index is the camera's position in the enumeration, which is why the list must keep
  // that order.
  switch (ExportCameraSettings(nodes_, devices_->currentIndex(), file_, &error)) {
    case ExportResult::kSaved:
      ui_.Message(Translated("Vx35setDialog", kVx35SavedMessage), MessageButtons::Ok, MessageIcon::None);
      break;
    case ExportResult::kNotWritten:
      // Only the file's name appears in the warning, and the raw error is reworded by
      // ReasonForUser.
      ui_.Message(FormatText(UiTr("Vx35setDialog", "无法写入文件 '%1'：%2。"),
                             {file_.filename().string(), ReasonForUser(error)}),
                  MessageButtons::Ok, MessageIcon::Warning);
      break;
    case ExportResult::kNoCamera:
    case ExportResult::kNoControls:
    case ExportResult::kWithoutExposure:
      break;  // silent: the file says what could be read
  }
}

void Vx35setDialog::ShowAbout() {
  // The about box is parented to this window and run through the UI services, like every other
  // prompt.
  AboutDialog about(version_, this);
  ui_.RunDialog(about);
}

AboutDialog::AboutDialog(const std::string& version, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("关于 VX35Set"));
  // %1 is replaced by the program's version string.
  auto* text = new QLabel(tr("VX35Set %1 版").arg(ToQString(version)), this);
  auto* ok = new QPushButton(tr("确定"), this);
  ok->setObjectName(kOkButton);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(text, 1);
  layout->addSpacing(24);
  layout->addWidget(ok, 0, Qt::AlignTop);
}

int AboutDialog::RunModal() { return RunDialog(*this); }
