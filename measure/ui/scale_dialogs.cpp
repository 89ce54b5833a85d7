/*
 * Builds the two scale dialogs and the command that runs them. ScaleListDialog keeps its own
 * ScaleListModel, lists the model's names in a combo box and shows the selected pair in two
 * read-only fields. Add and Edit open a ScaleDialog on a preset; when it ends with OK, its scale
 * goes to the model and the list is rebuilt from the model. ScaleDialog parses both numbers only
 * when OK is pressed and stays open while one is refused. RunScaleDialog builds the model from the
 * shared settings and the session's pair, and on OK has the model write its outcome back to both
 * before the scales are saved to the file.
 */
#include "measure/ui/scale_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialog_fields.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/qt_string.h"
#include "platform/ui_text.h"

namespace {

// Both dialogs take their X and Y fields from here, so the fields share object names and a width
// of 22 '0' advances in the field's own font, which follows the font in use rather than a fixed
// pixel count.
QLineEdit* NumberField(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  // Room for the 15 digits, a sign, a point and an exponent.
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 22);
  return edit;
}

// A labelled field with its unit after it.
void AddRow(QFormLayout& form, const QString& label, QWidget* field, const QString& unit = {}) {
  // setBuddy ties the label to the field, so the label's mnemonic moves focus to it.
  auto* text = new QLabel(label);
  text->setBuddy(field);
  // With no unit the field fills the row. With a unit, the field gets stretch factor 1 and the
  // unit label keeps its natural width on the right.
  if (unit.isEmpty()) {
    form.addRow(text, field);
    return;
  }
  auto* row = new QHBoxLayout;
  row->addWidget(field, 1);
  row->addWidget(new QLabel(unit));
  form.addRow(text, row);
}

}  // namespace

// scale starts as a copy of preset and TryAccept overwrites it only on success, so after a cancel
// the caller still reads the preset values.
ScaleDialog::ScaleDialog(UiServices& ui, const NamedScale& preset, QWidget* parent)
    : QDialog(parent), scale(preset), ui_(ui) {
  setWindowTitle(tr("比例设置窗口"));
  name_ = new QLineEdit(ToQString(preset.name), this);
  name_->setObjectName(kScaleNameField);
  x_ = NumberField(kXScaleField, this);
  y_ = NumberField(kYScaleField, this);
  // The numbers are shown in FormatDoubleField's form, the form that TryAccept later reads back
  // with ParseDoubleField.
  x_->setText(ToQString(FormatDoubleField(preset.xScale)));
  y_->setText(ToQString(FormatDoubleField(preset.yScale)));
  auto* form = new QFormLayout;
  AddRow(*form, tr("比例名称:"), name_);
  AddRow(*form, tr("水平方向比例:"), x_, tr("um/像素"));
  AddRow(*form, tr("垂直方向比例:"), y_, tr("um/像素"));
  QDialogButtonBox* buttons = OkCancelButtons(*this, tr("确定").toUtf8().constData(), tr("放弃").toUtf8().constData());
  // OK goes through TryAccept instead of straight to accept(), so the dialog stays open while a
  // number is refused.
  connect(buttons, &QDialogButtonBox::accepted, this, &ScaleDialog::TryAccept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

int ScaleDialog::RunModal() { return RunDialog(*this); }

// Checks X, then Y. The first field that fails to parse gets the warning, the focus and a full
// selection so it can be retyped, and scale is left unchanged. For example, X "1.5" with Y "abc"
// focuses Y and keeps the old pair. The name is taken as typed, including an empty one.
void ScaleDialog::TryAccept() {
  std::optional<double> pair[2];
  QLineEdit* fields[2] = {x_, y_};
  for (int i = 0; i < 2; ++i) {
    pair[i] = ParseDoubleField(ToUtf8(fields[i]->text()));
    if (!pair[i]) {
      ui_.Message(NumberRefusedMessage(), MessageButtons::Ok, MessageIcon::Warning);
      fields[i]->setFocus();
      fields[i]->selectAll();
      return;
    }
  }
  scale.name = ToUtf8(name_->text());
  scale.xScale = *pair[0];
  scale.yScale = *pair[1];
  accept();
}

ScaleListDialog::ScaleListDialog(UiServices& ui, ScaleListModel model, QWidget* parent)
    : QDialog(parent), ui_(ui), model_(std::move(model)) {
  setWindowTitle(tr("比例窗口"));
  names_ = new QComboBox(this);
  names_->setObjectName(kScaleNameField);
  names_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  x_ = NumberField(kXScaleField, this);
  y_ = NumberField(kYScaleField, this);
  // The pair is only displayed here. It changes through Add or Edit, which replace the model's
  // entry and then refill the fields.
  x_->setReadOnly(true);
  y_->setReadOnly(true);
  auto* form = new QFormLayout;
  AddRow(*form, tr("名称:"), names_);
  AddRow(*form, tr("X方向比例:"), x_, tr("um/pix"));
  AddRow(*form, tr("Y方向比例:"), y_, tr("um/pix"));

  auto* actions = new QHBoxLayout;
  // Labels, slots and the object names in names[] are listed in the same order, so index i of both
  // arrays describes the same button.
  const std::pair<QString, void (ScaleListDialog::*)()> buttons[] = {{tr("添加"), &ScaleListDialog::AddEntry},
                                                                     {tr("删除"), &ScaleListDialog::DeleteEntry},
                                                                     {tr("编辑"), &ScaleListDialog::EditEntry}};
  const char* names[] = {kAddScaleButton, kDeleteScaleButton, kEditScaleButton};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(buttons[i].first, this);
    button->setObjectName(names[i]);
    button->setAutoDefault(false);  // Enter confirms the dialog, it does not add or delete
    connect(button, &QPushButton::clicked, this, buttons[i].second);
    actions->addWidget(button);
  }
  actions->addStretch();

  QDialogButtonBox* box = OkCancelButtons(*this, tr("确定").toUtf8().constData(), tr("取消").toUtf8().constData());
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // Picking a name moves the model's selection and shows that entry's pair. Refill blocks this
  // signal while it rebuilds the combo box.
  connect(names_, &QComboBox::currentIndexChanged, this, [this](int index) {
    model_.Select(index);
    ShowPair();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(actions);
  layout->addWidget(box);
  // Runs last because ShowPair writes into x_ and y_, which must already exist.
  Refill();
}

int ScaleListDialog::RunModal() { return RunDialog(*this); }

void ScaleListDialog::Refill() {
  const QSignalBlocker quiet(names_);
  names_->clear();
  for (const NamedScale& s : model_.Entries()) names_->addItem(ToQString(s.name));
  names_->setCurrentIndex(model_.Selection());
  ShowPair();
}

// Reads ShownX and ShownY from the model, not from the combo box's text, so the fields always show
// the model's own view of the current pair.
void ScaleListDialog::ShowPair() {
  x_->setText(ToQString(FormatDoubleField(model_.ShownX())));
  y_->setText(ToQString(FormatDoubleField(model_.ShownY())));
}

// Opens an edit dialog on the model's add preset. A cancel leaves the model untouched; OK hands
// over the edited scale and refills.
void ScaleListDialog::AddEntry() {
  ScaleDialog edit(ui_, ScaleListModel::AddPreset(), this);
  if (ui_.RunDialog(edit) != kDialogOk) return;
  model_.Add(edit.scale);
  Refill();
}

// When the model offers no edit preset, no dialog opens and nothing changes.
void ScaleListDialog::EditEntry() {
  const std::optional<NamedScale> preset = model_.EditPreset();
  if (!preset) return;
  ScaleDialog edit(ui_, *preset, this);
  if (ui_.RunDialog(edit) != kDialogOk) return;
  model_.Edit(edit.scale);
  Refill();
}

// Asks first. The model decides which entry RemoveSelected drops and what becomes selected, and
// Refill shows the result.
void ScaleListDialog::DeleteEntry() {
  if (!ui_.AskYesNo(Translated("ScaleListDialog", kDeleteScaleQuestion))) return;
  model_.RemoveSelected();
  Refill();
}

// Cancel returns before Confirm, so the settings and the session keep their values. A failed
// WriteScales only warns: the new values have already reached the settings and the session, and
// true is still returned.
bool RunScaleDialog(UiServices& ui, QWidget* parent, MeasureSettings& settings, const std::filesystem::path& file,
                    MeasurementSession& session) {
  ScaleListDialog dialog(ui, ScaleListModel(settings.scale, session.xScale, session.yScale), parent);
  if (ui.RunDialog(dialog) != kDialogOk) return false;
  dialog.Model().Confirm(settings.scale, session.xScale, session.yScale);
  if (!settings.WriteScales(file))
    ui.Message(FormatText(UiTr("ScaleListDialog", "无法将比例尺设置保存到文件“%1”。"), {file.string()}),
               MessageButtons::Ok, MessageIcon::Warning);
  return true;
}
