/*
 * Builds and checks the timed capture settings dialog: spin boxes for hours, minutes and seconds,
 * a file name prefix, a file type list, and read-only folder and ID fields that each have their
 * own button. fields_ starts as the given fields. Browse and ResetId change only its folder and
 * id, at once. TryAccept reads the editors into a copy, checks them, and only then commits fields_
 * and accepts. RunAutoCaptureSettings reads the settings file, copies the record into the window's
 * with capture off, runs the dialog and, on OK, applies its fields and writes the record back.
 */
#include "capture/ui/auto_capture_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/dialog_buttons.h"
#include "platform/ui/qt_path.h"
#include "platform/ui/qt_string.h"

AutoCaptureDialog::AutoCaptureDialog(UiServices& ui, const AutoCapFields& fields, QWidget* parent)
    : QDialog(parent), ui_(ui), fields_(fields) {
  setWindowTitle(tr("图像自动捕捉设置窗口"));
  auto* grid = new QGridLayout;

  // Interval: hours, minutes and seconds in one row.
  const char* names[3] = {kAutoCapHoursField, kAutoCapMinutesField, kAutoCapSecondsField};
  // names, units and values are parallel: index 0 is hours, 1 minutes, 2 seconds.
  const QString units[3] = {tr("小时"), tr("分钟"), tr("秒")};
  const std::uint32_t values[3] = {fields.hours, fields.minutes, fields.seconds};
  auto* interval = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    time_[i] = new QSpinBox(this);
    time_[i]->setObjectName(names[i]);
    time_[i]->setRange(0, static_cast<int>(kMaxAutoCapTimeField));
    // Clamped before the int cast, so a stored value above the limit shows as the limit.
    time_[i]->setValue(static_cast<int>(std::min(values[i], kMaxAutoCapTimeField)));
    interval->addWidget(time_[i]);
    interval->addWidget(new QLabel(units[i], this));
  }
  auto* intervalLabel = new QLabel(tr("时间间隔:"), this);
  // The label's shortcut puts the focus on the hours box.
  intervalLabel->setBuddy(time_[0]);
  grid->addWidget(intervalLabel, 0, 0);
  grid->addLayout(interval, 0, 1, 1, 2);

  prefix_ = new QLineEdit(ToQString(fields.prefix), this);
  prefix_->setObjectName(kAutoCapPrefixField);
  auto* prefixLabel = new QLabel(tr("文件名前缀:"), this);
  prefixLabel->setBuddy(prefix_);
  grid->addWidget(prefixLabel, 1, 0);
  grid->addWidget(prefix_, 1, 1, 1, 2);

  type_ = new QComboBox(this);
  type_->setObjectName(kAutoCapTypeList);
  for (const char* item : kAutoCapTypeItems) type_->addItem(tr(item));  // marked where they are kept
  // typeIndex selects by position in kAutoCapTypeItems.
  type_->setCurrentIndex(fields.typeIndex);
  auto* typeLabel = new QLabel(tr("文件类型:"), this);
  typeLabel->setBuddy(type_);
  grid->addWidget(typeLabel, 2, 0);
  grid->addWidget(type_, 2, 1, 1, 2);

  folder_ = new QLineEdit(PathToQt(fields.folder), this);
  folder_->setObjectName(kAutoCapFolderField);
  // Read-only: only Browse changes the folder, and fields_.folder keeps the path itself.
  folder_->setReadOnly(true);
  auto* browse = new QPushButton(tr("浏览..."), this);
  browse->setObjectName(kAutoCapBrowseButton);
  // Not auto-default, so Enter in a text field does not press Browse.
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, &AutoCaptureDialog::Browse);
  grid->addWidget(new QLabel(tr("文件保存路径:"), this), 3, 0);
  grid->addWidget(folder_, 3, 1);
  grid->addWidget(browse, 3, 2);

  id_ = new QLineEdit(QString::number(fields.id), this);
  id_->setObjectName(kAutoCapIdField);
  // Read-only: only ResetId changes the ID, and only to 0.
  id_->setReadOnly(true);
  auto* resetId = new QPushButton(tr("ID置零"), this);
  resetId->setObjectName(kAutoCapResetIdButton);
  resetId->setAutoDefault(false);
  connect(resetId, &QPushButton::clicked, this, &AutoCaptureDialog::ResetId);
  grid->addWidget(new QLabel(tr("文件后缀ID:"), this), 4, 0);
  grid->addWidget(id_, 4, 1);
  grid->addWidget(resetId, 4, 2);

  QDialogButtonBox* box = OkCancelButtons(*this, tr("确定").toUtf8().constData(), tr("取消").toUtf8().constData());
  // OK goes through TryAccept rather than accept, so the dialog closes only when every check
  // passes.
  connect(box, &QDialogButtonBox::accepted, this, &AutoCaptureDialog::TryAccept);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(box);
}

int AutoCaptureDialog::RunModal() { return RunDialog(*this); }

void AutoCaptureDialog::Browse() {
  // Only the folder changes: what was typed into the other fields stays.
  // The field only shows the folder; its bytes are kept in the fields.
  if (const auto chosen = ui_.ChooseFolder(Translated("AutoCaptureDialog", kAutoCapFolderTitle), fields_.folder)) {
    // Taken into fields_ at once, even if the dialog is later cancelled.
    fields_.folder = *chosen;
    folder_->setText(PathToQt(*chosen));
  }
}

void AutoCaptureDialog::ResetId() {
  // Only the ID changes: edits in the other fields are kept.
  if (!ui_.AskYesNo(Translated("AutoCaptureDialog", kAutoCapResetIdQuestion))) return;
  fields_.id = 0;
  id_->setText(QStringLiteral("0"));
}

void AutoCaptureDialog::TryAccept() {
  // A copy, so a refused entry leaves fields_ as it was.
  AutoCapFields entered = fields_;
  std::uint32_t* values[3] = {&entered.hours, &entered.minutes, &entered.seconds};
  for (int i = 0; i < 3; ++i) {
    // A field cleared while typing is refused; the spin box takes nothing else.
    const auto value = ParseAutoCapTimeField(ToUtf8(time_[i]->text()));
    if (!value) {
      ui_.Message(AutoCapTimeFieldRefusedMessage(), MessageButtons::Ok, MessageIcon::Warning);
      time_[i]->setFocus();
      time_[i]->selectAll();
      return;
    }
    *values[i] = *value;
  }
  // For example, 0 hours, 0 minutes and 0 seconds is refused, and the focus goes back to hours.
  if (AutoCapInterval(entered) == 0) {
    ui_.Message(Translated("AutoCaptureDialog", kAutoCapZeroIntervalMessage), MessageButtons::Ok, MessageIcon::Warning);
    time_[0]->setFocus();
    return;
  }
  // Unlike the folder and the ID, the prefix is read from its field only here.
  entered.prefix = ToUtf8(prefix_->text());
  if (!AutoCapPrefixAllowed(entered.prefix)) {
    ui_.Message(Translated("AutoCaptureDialog", kAutoCapPrefixMessage), MessageButtons::Ok, MessageIcon::Warning);
    prefix_->setFocus();
    prefix_->selectAll();
    return;
  }
  entered.typeIndex = type_->currentIndex();
  // Committed only after every check has passed.
  fields_ = entered;
  accept();
}

bool RunAutoCaptureSettings(UiServices& ui, QWidget* parent, CaptureSettings& settings,
                            const std::filesystem::path& file, AutoCaptureRecord& window) {
  // Read fresh from the file, so the dialog starts from the stored record and replaces the
  // window's own.
  settings.Read(file);
  window = settings.autoCap;
  // Cleared before the dialog runs, so capture stays off on Cancel too.
  window.enabled = 0;  // opening the settings stops capture in the window
  AutoCaptureDialog dialog(ui, AutoCapFieldsFrom(window), parent);
  if (ui.RunDialog(dialog) != kDialogOk) return false;
  ApplyAutoCapFields(dialog.Fields(), window);
  settings.autoCap = window;
  // A failed write only warns: the result is still true, and the in-memory settings keep the new
  // record.
  if (!settings.WriteAutoCapture(file))
    ui.Message(FormatText(UiTr("AutoCaptureDialog", "无法将自动捕捉设置保存到文件“%1”。"), {file.string()}),
               MessageButtons::Ok, MessageIcon::Warning);
  return true;
}
