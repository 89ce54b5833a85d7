/*
 * Puts the resize dialog's widgets over a ResizeDialogModel: four digit-only fields, an
 * aspect-lock box and two quality buttons. Each edit reads all four fields and hands them to the
 * model's Edit with the field that changed. Show then writes the recomputed values back, and
 * showing_ keeps those writes from re-entering OnEdited. On OK the fields are read again and the
 * quality is stored. The dialog accepts only when Confirm returns kOk, and keeps the outcome for
 * TargetWidth and TargetHeight.
 */
#include "imaging/ui/resize_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/ui/dialog_buttons.h"
#include "platform/ui/qt_string.h"
#include "platform/ui_text.h"

namespace {

// Maps field index 0…3 to its ResizeField, in the same order as the labels, the object names and
// Value.
constexpr ResizeField kOrder[4] = {ResizeField::kWidth, ResizeField::kHeight, ResizeField::kPercentX,
                                   ResizeField::kPercentY};

// Returns the member of f at index i, in the order width, height, percentX, percentY, so i must be
// 0…3.
int& Value(ResizeFields& f, int i) {
  int* values[4] = {&f.width, &f.height, &f.percentX, &f.percentY};
  return *values[i];
}

}  // namespace

ResizeDialog::ResizeDialog(UiServices& ui, int width, int height, QWidget* parent)
    : QDialog(parent), ui_(ui), model_(width, height) {
  setWindowTitle(tr("图像缩放"));
  const QString labels[4] = {tr("宽:"), tr("高:"), tr("横向比例:"), tr("纵向比例:")};
  const char* names[4] = {kResizeWidthField, kResizeHeightField, kResizePercentXField, kResizePercentYField};
  // One validator is shared by all four fields. It accepts only digits and also the empty text, so
  // a field can be blank while it is retyped.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  auto* grid = new QGridLayout;
  for (int i = 0; i < 4; ++i) {
    fields_[i] = new QLineEdit(this);
    fields_[i]->setObjectName(names[i]);
    fields_[i]->setValidator(digits);
    auto* label = new QLabel(labels[i], this);
    label->setBuddy(fields_[i]);
    // Two fields per row, each label in an even column with its field just after it; for example,
    // i = 3 lands on row 1, columns 2 and 3.
    grid->addWidget(label, i / 2, (i % 2) * 2);
    grid->addWidget(fields_[i], i / 2, (i % 2) * 2 + 1);
    connect(fields_[i], &QLineEdit::textChanged, this, [this, i] { OnEdited(kOrder[i]); });
  }
  lock_ = new QCheckBox(tr("锁定纵横比例(&K)"), this);
  lock_->setObjectName(kResizeLockBox);
  lock_->setChecked(model_.lock);
  connect(lock_, &QCheckBox::toggled, this, [this](bool on) { model_.lock = on; });
  good_ = new QRadioButton(tr("好(&G)"), this);
  good_->setObjectName(kResizeGoodButton);
  best_ = new QRadioButton(tr("最好(&B)"), this);
  best_->setObjectName(kResizeBestButton);
  (model_.quality == 0 ? good_ : best_)->setChecked(true);
  auto* quality = new QHBoxLayout;
  quality->addWidget(good_);
  quality->addWidget(best_);
  quality->addStretch();

  QDialogButtonBox* box =
      OkCancelButtons(*this, tr("确定(&O)").toUtf8().constData(), tr("取消(&C)").toUtf8().constData());
  connect(box, &QDialogButtonBox::accepted, this, &ResizeDialog::TryAccept);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(lock_);
  layout->addLayout(quality);
  layout->addWidget(box);
  // Fills the fields from the model. The textChanged connections already exist, so these writes
  // would reach OnEdited if Show did not set showing_.
  Show();
}

int ResizeDialog::RunModal() { return RunDialog(*this); }

std::optional<ResizeFields> ResizeDialog::Read(QLineEdit** bad) const {
  ResizeFields f;
  for (int i = 0; i < 4; ++i) {
    const std::optional<int> value = ParseResizeField(ToUtf8(fields_[i]->text()));
    if (!value) {
      if (bad) *bad = fields_[i];
      return std::nullopt;
    }
    Value(f, i) = *value;
  }
  return f;
}

void ResizeDialog::Show() {
  showing_ = true;
  ResizeFields f = model_.Fields();
  for (int i = 0; i < 4; ++i) {
    const QString text = QString::number(Value(f, i));
    // Text that is already right is left alone, so the field being typed in keeps its cursor and
    // emits no extra textChanged.
    if (fields_[i]->text() != text) fields_[i]->setText(text);
  }
  showing_ = false;
}

void ResizeDialog::OnEdited(ResizeField changed) {
  if (showing_) return;
  // A field being retyped (empty for a moment) waits: it is checked on OK.
  const std::optional<ResizeFields> entered = Read();
  if (!entered) return;
  model_.Edit(changed, *entered);
  Show();
}

void ResizeDialog::TryAccept() {
  QLineEdit* bad = nullptr;
  const std::optional<ResizeFields> entered = Read(&bad);
  if (!entered) {
    ui_.Message(Translated("ResizeDialog", kIntegerRefusedMessage), MessageButtons::Ok, MessageIcon::Warning);
    // Read always sets bad when it fails, so bad is not null here.
    bad->setFocus();
    bad->selectAll();
    return;
  }
  model_.quality = good_->isChecked() ? 0 : 1;
  const ResizeDialogModel::Outcome outcome = model_.Confirm(*entered);
  if (outcome.check != ResizeCheck::kOk) {
    ui_.Message(Translated("ResizeDialog", ResizeCheckMessage(outcome.check)), MessageButtons::Ok,
                MessageIcon::Warning);
    return;
  }
  target_ = outcome;
  accept();
}
