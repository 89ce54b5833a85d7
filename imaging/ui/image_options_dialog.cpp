/*
 * Edits the undo level as text. The field accepts only digits while typing, and OK goes through
 * TryAccept, which checks the value with CheckUndoLevelField and stores it in undoLevel before
 * accepting. Cancel leaves undoLevel at the value passed in.
 */
#include "imaging/ui/image_options_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "imaging/undo_level_field.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/qt_string.h"

ImageOptionsDialog::ImageOptionsDialog(UiServices& ui, int level, QWidget* parent)
    : QDialog(parent), undoLevel(level), ui_(ui) {
  setWindowTitle(tr("选项"));
  field_ = new QLineEdit(QString::number(level), this);
  field_->setObjectName(kUndoLevelField);
  // Digits only, as typed; the range is checked on OK.
  field_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field_));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(tr("回退次数:")));
  row->addWidget(field_, 1);
  row->addWidget(new QLabel(tr("步数:")));
  QDialogButtonBox* buttons =
      OkCancelButtons(*this, tr("确定(&O)").toUtf8().constData(), tr("取消(&C)").toUtf8().constData());
  // OK is routed to TryAccept instead of accept, so refused text keeps the dialog open.
  connect(buttons, &QDialogButtonBox::accepted, this, &ImageOptionsDialog::TryAccept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
}

void ImageOptionsDialog::TryAccept() {
  const UndoLevelField checked = CheckUndoLevelField(ToUtf8(field_->text()));
  // An empty or out-of-range entry gives no level; the warning is shown and the text is selected
  // so the next keystroke replaces it.
  if (!checked.level) {
    ui_.Message(checked.message, MessageButtons::Ok, MessageIcon::Warning);
    field_->setFocus();
    field_->selectAll();
    return;
  }
  undoLevel = *checked.level;
  accept();
}
