/*
 * Builds the options sheet from a preset copied into pages, with one tab for the pointer and one
 * for entity drawing. Size fields are recorded in sizes_ with the member they edit and their tab
 * index. Colour buttons write into pages as soon as a colour is chosen. TryAccept parses every
 * size field, and only when all of them parse does it store them with the two check boxes and
 * accept. RunOptionsDialog reloads the settings file, runs the sheet, and on OK passes the result
 * to the session, the shared settings and the file.
 */
#include "measure/ui/options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/dialog_fields.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/qt_string.h"
#include "platform/ui_text.h"

OptionsDialog::OptionsDialog(UiServices& ui, const OptionPages& preset, QWidget* parent)
    : QDialog(parent), pages(preset), ui_(ui) {
  setWindowTitle(tr("选项"));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(kOptionPages);

  auto* mouse = new QWidget;
  auto* mouseForm = new QFormLayout(mouse);
  cursorHide_ = new QCheckBox(tr("图像捕捉时自动隐藏"), mouse);
  cursorHide_->setObjectName(kCursorHideField);
  cursorHide_->setChecked(preset.cursorHide);
  mouseForm->addRow(cursorHide_);
  // Page 0 must match the tab order: the mouse tab is added first (index 0) and the entity tab
  // second (index 1), and TryAccept switches to these indices.
  AddSizeField(*mouseForm, 0, tr("指针大小:"), kCursorSizeField, &OptionPages::cursorSize);
  auto* cursorColourRow = new QHBoxLayout;
  cursorColourRow->addWidget(
      AddColourButton(mouse, tr("指针颜色..."), kCursorColourButton, &OptionPages::cursorColour));
  cursorColourRow->addStretch();
  mouseForm->addRow(cursorColourRow);
  tabs_->addTab(mouse, tr("鼠标属性"));

  auto* entity = new QWidget;
  auto* entityForm = new QFormLayout(entity);
  showLabels_ = new QCheckBox(tr("自动绘制属性:"), entity);
  showLabels_->setObjectName(kShowLabelsField);
  showLabels_->setChecked(preset.showLabels);
  entityForm->addRow(showLabels_);
  AddSizeField(*entityForm, 1, tr("默认线宽:"), kLineWidthField, &OptionPages::lineWidth);
  AddSizeField(*entityForm, 1, tr("结点大小:"), kNodeSizeField, &OptionPages::nodeSize);
  AddSizeField(*entityForm, 1, tr("字体大小:"), kFontSizeField, &OptionPages::fontSize);
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(AddColourButton(entity, tr("默认实体颜色..."), kEntityColourButton, &OptionPages::entityColour));
  colourRow->addWidget(AddColourButton(entity, tr("默认结点颜色..."), kNodeColourButton, &OptionPages::nodeColour));
  colourRow->addStretch();
  entityForm->addRow(colourRow);
  tabs_->addTab(entity, tr("实体绘制属性"));

  QDialogButtonBox* box = OkCancelButtons(*this, tr("确定").toUtf8().constData(), tr("取消").toUtf8().constData());
  connect(box, &QDialogButtonBox::accepted, this, &OptionsDialog::TryAccept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(box);
}

void OptionsDialog::AddSizeField(QFormLayout& form, int page, const QString& label, const char* name,
                                 std::uint32_t OptionPages::*value) {
  auto* edit = new QLineEdit(QString::number(pages.*value));
  edit->setObjectName(name);
  // Wide enough for about twelve digits.
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
  form.addRow(label, edit);
  // sizes_ keeps raw pointers to edits owned by the dialog's widget tree.
  sizes_.push_back({edit, value, page});
}

QPushButton* OptionsDialog::AddColourButton(QWidget* page, const QString& text, const char* name,
                                            ColourRef OptionPages::*value) {
  auto* button = new QPushButton(text, page);
  button->setObjectName(name);
  button->setAutoDefault(false);
  // b holds only a widget pointer and a member pointer, so the lambda copies it by value.
  const ColourButton b{button, value};
  ShowColour(b);
  connect(button, &QPushButton::clicked, this, [this, b] {
    // OK replaces the page's colour, Cancel keeps it.
    if (const auto chosen = ui_.ChooseColour(pages.*b.value)) {
      pages.*b.value = *chosen;
      ShowColour(b);
    }
  });
  return button;
}

void OptionsDialog::ShowColour(const ColourButton& b) {
  const ColourRef c = pages.*b.value;
  // The swatch takes the button's icon size and is filled from the colour's red, green and blue
  // parts.
  QPixmap swatch(b.button->iconSize());
  swatch.fill(QColor(RedOf(c), GreenOf(c), BlueOf(c)));
  b.button->setIcon(QIcon(swatch));
}

int OptionsDialog::RunModal() { return RunDialog(*this); }

void OptionsDialog::TryAccept() {
  // entered starts from pages, so colours already chosen are kept, while a refused size leaves
  // pages unchanged.
  OptionPages entered = pages;
  // The page in front is checked first, so a refusal shows where the user is.
  for (const bool front : {true, false}) {
    for (const SizeField& f : sizes_) {
      if ((f.page == tabs_->currentIndex()) != front) continue;
      // The text is parsed as an unsigned number no larger than kMaxOptionSize; anything else
      // yields no value and is refused.
      const auto value = ParseUnsignedField(ToUtf8(f.edit->text()), kMaxOptionSize);
      if (!value) {
        tabs_->setCurrentIndex(f.page);
        ui_.Message(UnsignedRefusedMessage(kMaxOptionSize), MessageButtons::Ok, MessageIcon::Warning);
        f.edit->setFocus();
        f.edit->selectAll();
        // Returning without accept() keeps the dialog open on the refused field.
        return;
      }
      entered.*f.value = *value;
    }
  }
  entered.cursorHide = cursorHide_->isChecked();
  entered.showLabels = showLabels_->isChecked();
  pages = entered;
  accept();
}

bool RunOptionsDialog(UiServices& ui, QWidget* parent, MeasureSettings& settings, const std::filesystem::path& file,
                      MeasurementSession& session) {
  // The sheet starts from what the settings file now holds, not from the in-memory copy.
  settings.ReadDrawingDefaults(file);
  OptionsDialog sheet(ui, OptionPagesFrom(settings.drawing), parent);
  if (ui.RunDialog(sheet) != kDialogOk) return false;
  const DrawingDefaults chosen = DrawingDefaultsFrom(sheet.pages);
  // The session and the shared settings take the new defaults even if the write below fails; a
  // failure is only reported, and the function still returns true.
  session.SetDefaults(chosen);
  settings.drawing = chosen;
  if (!settings.WriteDrawingDefaults(file))
    ui.Message(FormatText(UiTr("OptionsDialog", "无法将选项设置保存到文件“%1”。"), {file.string()}), MessageButtons::Ok,
               MessageIcon::Warning);
  return true;
}
