/*
 * Builds the Qt widgets for the three user dialogs, each as a QDialog on the stack that owns its
 * child widgets. The login and edit views copy the core dialog's fields into widgets, run modally
 * and write the fields back. The management view instead calls the core dialog's handlers from its
 * buttons and refills its table after each one. Rule checks stay in the core objects: the edit
 * view's OK button closes the dialog only when TryAccept agrees.
 */
#include "users/ui/user_dialog_views.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/dialog_buttons.h"
#include "platform/ui/qt_string.h"

namespace {

// Masked so the typed characters are not shown; the object name lets tests find the field.
QLineEdit* MaskedField(const char* name, const std::string& text, QWidget* parent) {
  auto* edit = new QLineEdit(ToQString(text), parent);
  edit->setObjectName(name);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

// OK and Cancel buttons with the given texts; OK is the default button.
QHBoxLayout* Buttons(QDialog& dialog, const QString& ok, const QString& cancel, QPushButton** okButton) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  *okButton = new QPushButton(ok, &dialog);
  (*okButton)->setDefault(true);
  auto* cancelButton = new QPushButton(cancel, &dialog);
  QObject::connect(cancelButton, &QPushButton::clicked, &dialog, &QDialog::reject);
  row->addWidget(*okButton);
  row->addWidget(cancelButton);
  return row;
}

// A right as the lists show it, in the user's language; the table keeps its number.
QString RightShown(std::int32_t right) { return QCoreApplication::translate("UserRights", RightText(right)); }

}  // namespace

int ShowLoginView(LoginDialog& d, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QCoreApplication::translate("LoginView", "登录"));
  auto* users = new QComboBox(&dialog);  // not editable, entries in list order
  users->setObjectName(kUserListField);
  for (const auto& u : d.userList) users->addItem(ToQString(u->name));
  // -1 leaves the box with no entry when there are no users; otherwise it shows the core dialog's
  // index, which Populate sets to 0.
  users->setCurrentIndex(d.userList.empty() ? -1 : d.selected);
  QLineEdit* password = MaskedField(kPasswordField, d.password, &dialog);
  auto* form = new QFormLayout;
  form->addRow(QCoreApplication::translate("LoginView", "用户名:"), users);
  form->addRow(QCoreApplication::translate("LoginView", "密码:"), password);
  QPushButton* ok = nullptr;
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addLayout(Buttons(dialog, QCoreApplication::translate("LoginView", "登录"),
                            QCoreApplication::translate("LoginView", "退出"), &ok));
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  // Focus goes to the password, since a user is already chosen.
  password->setFocus();
  const int result = RunDialog(dialog);
  // Fields are written back only on OK; for any other result the core dialog is left as it was.
  if (result == kDialogOk) {
    // -1 for an empty list, which RunLoginLoop treats as nobody selected.
    d.selected = users->currentIndex();
    d.password = ToUtf8(password->text());
  }
  return result;
}

int ShowUserEditView(UserEditDialog& d, UiServices& ui, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QCoreApplication::translate("UserEditView", "用户编辑"));
  auto* name = new QLineEdit(ToQString(d.userName), &dialog);
  name->setObjectName(kUserNameField);
  QLineEdit* password = MaskedField(kPasswordField, d.password, &dialog);
  QLineEdit* confirm = MaskedField(kPasswordConfirmField, d.passwordConfirm, &dialog);
  // Entry i is the right i; an unknown right of an older table shows no entry.
  auto* rightLabel = new QLabel(QCoreApplication::translate("UserEditView", "权限:"), &dialog);
  auto* rights = new QComboBox(&dialog);
  rights->setObjectName(kRightField);
  // Administrator is added first and operator second, so each entry's index equals the right's
  // value, 0 and 1.
  for (const std::int32_t right : {kRightAdministrator, kRightOperator}) rights->addItem(RightShown(right));
  const bool known = d.rightIndex == kRightAdministrator || d.rightIndex == kRightOperator;
  rights->setCurrentIndex(known ? d.rightIndex : -1);
  auto* form = new QFormLayout;
  form->addRow(QCoreApplication::translate("UserEditView", "用户名:"), name);
  form->addRow(QCoreApplication::translate("UserEditView", "密码:"), password);
  form->addRow(QCoreApplication::translate("UserEditView", "密码确认:"), confirm);
  form->addRow(rightLabel, rights);
  QPushButton* ok = nullptr;
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addLayout(Buttons(dialog, QCoreApplication::translate("UserEditView", "确定"),
                            QCoreApplication::translate("UserEditView", "取消"), &ok));
  // Fields are copied back on every click, so a refused attempt keeps the typed values in d, and
  // the dialog stays open.
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    d.userName = ToUtf8(name->text());
    d.password = ToUtf8(password->text());
    d.passwordConfirm = ToUtf8(confirm->text());
    // With no entry chosen, d keeps the right it already had.
    if (rights->currentIndex() >= 0) d.rightIndex = rights->currentIndex();
    if (d.TryAccept(ui)) dialog.accept();
  });
  return RunDialog(dialog);
}

int ShowUserManagementView(UserManagementDialog& d, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QCoreApplication::translate("UserManagementView", "用户管理"));
  auto* list = new QTableWidget(0, 2, &dialog);
  list->setObjectName(kUserListField);
  list->setHorizontalHeaderLabels({QCoreApplication::translate("UserManagementView", "用户名"),
                                   QCoreApplication::translate("UserManagementView", "权限")});
  list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  list->verticalHeader()->setVisible(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setShowGrid(true);

  // Rebuilds the table from d.Rows() and reselects d.selected only when it is in range. After a
  // handler that reloads, which sets selected to -1, no row stays selected.
  const auto refill = [&] {
    list->clearContents();
    list->setRowCount(static_cast<int>(d.Rows().size()));
    int row = 0;
    for (const auto& r : d.Rows()) {
      list->setItem(row, 0, new QTableWidgetItem(ToQString(r.name)));
      list->setItem(row, 1, new QTableWidgetItem(ToQString(r.right)));
      ++row;
    }
    list->clearSelection();
    if (d.selected >= 0 && d.selected < list->rowCount()) list->selectRow(d.selected);
  };
  // Hands the table's selection to the core as d.selected (-1 when none is selected), calls the
  // handler, then refills the table from the core's rows.
  const auto run = [&](void (UserManagementDialog::*handler)()) {
    const auto selected = list->selectionModel()->selectedRows();
    d.selected = selected.isEmpty() ? -1 : selected.front().row();
    (d.*handler)();
    refill();
  };
  auto* buttons = new QVBoxLayout;
  const std::pair<QString, void (UserManagementDialog::*)()> actions[] = {
      {QCoreApplication::translate("UserManagementView", "添加"), &UserManagementDialog::AddEntry},
      {QCoreApplication::translate("UserManagementView", "删除"), &UserManagementDialog::DeleteEntry},
      {QCoreApplication::translate("UserManagementView", "修改"), &UserManagementDialog::EditEntry}};
  for (const auto& [text, handler] : actions) {
    auto* button = new QPushButton(text, &dialog);
    // The init-capture copies the member pointer, because a structured binding cannot itself be
    // captured before C++20.
    QObject::connect(button, &QPushButton::clicked, &dialog, [&run, handler = handler] { run(handler); });
    buttons->addWidget(button);
  }
  buttons->addStretch();
  auto* close = new QPushButton(QCoreApplication::translate("UserManagementView", "关闭"), &dialog);
  QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
  buttons->addWidget(close);
  auto* layout = new QHBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addLayout(buttons);
  refill();
  // The widths the list had, wider where a heading or a right needs it
  // (English): names keep their column as it was.
  list->setColumnWidth(0, std::max(100, list->horizontalHeader()->sectionSizeHint(0)));
  list->resizeColumnToContents(1);
  list->setColumnWidth(1, std::max(60, list->columnWidth(1)));
  // Every change is written by the handlers while the dialog is open, so Cancel is returned
  // however it closed.
  dialog.resize(360, 260);
  dialog.exec();
  return kDialogCancel;
}
