#include "shell/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <memory>

#include "platform/ui/program_title.h"
#include "platform/ui/qt_string.h"
#include "shell/ui/document.h"
#include "shell/ui/document_frame.h"
#include "shell/ui/document_kind.h"
#include "shell/ui/document_view.h"
#include "shell/ui/menu_style.h"

namespace {
constexpr const char* kAppTitle = kProgramTitle;  // a name: the same in every language
// The lock key indicators show the keys' names, as printed on the keys.
constexpr const char* kIndicatorNames[3] = {"CAP", "NUM", "SCRL"};

// A text of the command table or the menu layout in the user's language.
QString CommandText(std::string_view text) {
  return QCoreApplication::translate(kCommandTextContext, std::string(text).c_str());
}

// Menu texts whose Chinese serves two meanings that English spells apart:
// the one named here (a command's item, a popup's title) is translated with
// a note that tells it from the other.
struct NotedText {
  const char* source;
  const char* note;
};
struct NotedItem {
  CommandId id;
  NotedText text;
};
constexpr NotedItem kNotedItems[] = {
    // "取消" is also the Cancel of a drawing in progress.
    {CommandId::NoiseOff, QT_TRANSLATE_NOOP3("Command", "取消", "noise reduction off")},
    {CommandId::SelectedDeselect, QT_TRANSLATE_NOOP3("Command", "取消", "deselect the selected measurement")},
    // The same text as the item above it, which asks for the camera.
    {CommandId::OpenCaptureDefault,
     QT_TRANSLATE_NOOP3("Command", "打开捕捉窗口(&N)\tCtrl+N", "with the default camera")},
};
// "用户管理" is also the tool tip of the user management button.
constexpr NotedText kNotedTitles[] = {QT_TRANSLATE_NOOP3("Command", "用户管理", "menu title")};

QString TranslatedNoted(const NotedText& text) {
  return QCoreApplication::translate(kCommandTextContext, text.source, text.note);
}

QString MenuItemText(CommandId id, std::string_view text) {
  for (const NotedItem& noted : kNotedItems)
    if (noted.id == id && text == noted.text.source) return TranslatedNoted(noted.text);
  return CommandText(text);
}

QString MenuTitle(std::string_view title) {
  for (const NotedText& noted : kNotedTitles)
    if (title == noted.source) return TranslatedNoted(noted);
  return CommandText(title);
}

QString IconPath(CommandId id) { return QStringLiteral(":/icons/%1.svg").arg(static_cast<int>(id)); }

bool IsLockKey(int key) { return key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock; }
}  // namespace

// The icons live in this static library; the linker keeps them only when asked.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

MainWindow::MainWindow(CommandTarget& application) : application_(application), lockKeys_(ReadX11LockKeys) {
  InitIconResources();
  mdi_ = new QMdiArea(this);
  mdi_->setBackground(palette().dark());
  setCentralWidget(mdi_);
  setWindowTitle(kAppTitle);  // after the area: a title change looks at the active window
  setWindowIcon(QIcon(QStringLiteral(":/icons/ocularis.svg")));
  // Restored size: most of the screen (the program normally starts maximised).
  if (const QScreen* screen = QGuiApplication::primaryScreen()) resize(screen->availableSize() * 9 / 10);
  connect(mdi_, &QMdiArea::subWindowActivated, this, &MainWindow::OnActiveWindowChanged);

  // The tool bar command shows and hides the first tool bar only.
  OnCommand(CommandId::ViewToolBar, [this] { toolBars_[0]->setVisible(!toolBars_[0]->isVisible()); });
  OnUpdate(CommandId::ViewToolBar, [this](CommandState& s) { s.Check(toolBars_[0] && !toolBars_[0]->isHidden()); });
  OnCommand(CommandId::ViewStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
  OnUpdate(CommandId::ViewStatusBar, [this](CommandState& s) { s.Check(!statusBar()->isHidden()); });
  // The window arrangement commands need a document window.
  const auto needWindow = [this](CommandState& s) { s.Enable(ActiveFrame() != nullptr); };
  OnCommand(CommandId::WindowCascade, [this] { mdi_->cascadeSubWindows(); });
  OnUpdate(CommandId::WindowCascade, needWindow);
  OnCommand(CommandId::WindowTile, [this] { mdi_->tileSubWindows(); });
  OnUpdate(CommandId::WindowTile, needWindow);
  OnCommand(CommandId::WindowArrange, [this] { ArrangeIcons(); });
  OnUpdate(CommandId::WindowArrange, needWindow);
}

MainWindow::~MainWindow() {
  // Document windows go while this window is whole: their going reaches its slots.
  qDeleteAll(mdi_->subWindowList());
  for (QToolBar* bar : toolBars_)
    if (bar) bar->disconnect(this);
  // The menus go before their style.
  for (const auto& [id, menus] : menus_) qDeleteAll(menus);
}

bool MainWindow::Create() {
  CreateActions();
  toolBars_ = {CreateToolBar(ToolBarId::Main, QStringLiteral("toolbar128")),
               CreateToolBar(ToolBarId::Measurement, QStringLiteral("toolbar144"))};
  if (!toolBars_[0] || !toolBars_[1]) return false;
  // However the first tool bar is hidden (its command, the tool bar menu), its tick follows.
  connect(toolBars_[0], &QToolBar::visibilityChanged, this, &MainWindow::UpdateActions);
  CreateStatusBar();
  menuStyle_ = new MenuStyle(this);
  ShowMenuBar(MenuId::Capture);
  qApp->installEventFilter(this);
  RefreshIndicators();
  UpdateActions();
  return true;
}

void MainWindow::CreateActions() {
  for (const CommandInfo& command : AllCommands()) {
    auto* a = new QAction(MenuItemText(command.id, command.menuText), this);
    a->setData(static_cast<int>(command.id));
    a->setStatusTip(CommandText(command.statusText));
    a->setToolTip(CommandText(command.toolTip));
    if (const QString icon = IconPath(command.id); QFile::exists(icon)) a->setIcon(QIcon(icon));
    a->setIconVisibleInMenu(false);  // the icons are the tool bars'; menus show text only
    if (!command.shortcuts.empty())
      a->setShortcuts(QKeySequence::listFromString(ToQString(command.shortcuts), QKeySequence::PortableText));
    // Added to this window, the keys work whichever menu bar shows and wherever the focus is in it.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    a->setCheckable(command.checkable);
    connect(a, &QAction::triggered, this, [this, id = command.id] { ExecuteCommand(id); });
    actions_.emplace(command.id, a);
  }
}

QToolBar* MainWindow::CreateToolBar(ToolBarId id, const QString& name) {
  auto* bar = new QToolBar(name, this);
  bar->setObjectName(name);
  const int size = ToolBarButtonSize(id);
  bar->setIconSize(QSize(size, size));
  bar->setMovable(true);  // gripper
  bar->setFloatable(true);
  bar->setAllowedAreas(Qt::AllToolBarAreas);
  for (const std::optional<CommandId>& button : ToolBarButtons(id)) {
    if (!button) {
      bar->addSeparator();
      continue;
    }
    QAction* a = Action(*button);
    if (a->icon().pixmap(size).isNull()) {
      delete bar;
      return nullptr;
    }
    bar->addAction(a);
  }
  addToolBar(Qt::TopToolBarArea, bar);
  return bar;
}

void MainWindow::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  messagePane_ = new QLabel(IdleMessage(), bar);
  bar->addWidget(messagePane_, 1);
  progress_ = new QProgressBar(bar);
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  progress_->hide();
  bar->addWidget(progress_, 1);
  for (QLabel*& indicator : indicators_) {
    indicator = new QLabel(bar);
    indicator->setFrameShape(QFrame::Panel);
    indicator->setFrameShadow(QFrame::Sunken);
    indicator->setAlignment(Qt::AlignCenter);
    indicator->setMinimumWidth(indicator->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
    bar->addPermanentWidget(indicator);
  }
}

std::vector<QMenu*> MainWindow::CreateMenuBar(MenuId id) {
  std::vector<QMenu*> menus;
  for (const MenuItem& popup : MenuBar(id)) {
    QMenu* menu = CreateMenu(popup, this);
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateActions);
    menus.push_back(menu);
  }
  return menus;
}

QMenu* MainWindow::CreateMenu(const MenuItem& popup, QWidget* parent) {
  auto* menu = new QMenu(MenuTitle(popup.text), parent);
  menu->setStyle(menuStyle_);
  for (const MenuItem& item : popup.items) switch (item.kind) {
      case MenuItem::Kind::Separator:
        menu->addSeparator();
        break;
      case MenuItem::Kind::Popup:
        menu->addMenu(CreateMenu(item, menu));
        break;
      case MenuItem::Kind::Command:
        menu->addAction(Action(item.id));
        break;
    }
  return menu;
}

void MainWindow::PopupMenu(const MenuItem& popup, const QPoint& globalPos) {
  UpdateActions();
  const std::unique_ptr<QMenu> menu(CreateMenu(popup, this));
  menu->exec(globalPos);
}

void MainWindow::ShowMenuBar(MenuId id) {
  if (id == currentMenu_) return;
  // The shared actions take the spelling of the menu bar now shown.
  const std::function<void(const std::vector<MenuItem>&)> spell = [&](const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
      if (item.kind == MenuItem::Kind::Command) Action(item.id)->setText(MenuItemText(item.id, item.text));
      if (item.kind == MenuItem::Kind::Popup) spell(item.items);
    }
  };
  spell(MenuBar(id));
  std::vector<QMenu*>& menus = menus_[id];
  if (menus.empty()) menus = CreateMenuBar(id);  // the first time a window of its kind is active
  QMenuBar* bar = menuBar();
  for (QAction* a : bar->actions()) bar->removeAction(a);
  for (QMenu* m : menus) bar->addMenu(m);
  currentMenu_ = id;
}

void MainWindow::AddDocumentWindow(DocumentFrame* frame) {
  Document& document = frame->GetDocument();
  connect(&document, &Document::TitleChanged, this, &MainWindow::UpdateTitle);
  connect(&document, &Document::CommandStateChanged, this, &MainWindow::UpdateActions);
  connect(&document, &Document::ProgressChanged, this, &MainWindow::ShowProgress);
  connect(&document, &Document::StatusText, messagePane_, &QLabel::setText);
  connect(frame, &QMdiSubWindow::windowStateChanged, this, &MainWindow::UpdateTitle);
  connect(frame, &DocumentFrame::Closed, this, &MainWindow::OnActiveWindowChanged);
  // The menu bar of the new window's kind first, laid out: the document area
  // takes the shape it will have before a picture is fitted into it.
  ShowMenuBar(document.Kind().menu);
  if (isVisible() && layout()) layout()->activate();
  mdi_->addSubWindow(frame);
  frame->ShowInitial();
  UpdateTitle();
}

void MainWindow::ShowProgress(int percent) {
  if (percent < 0) {
    progress_->hide();
    messagePane_->setText(IdleMessage());
    messagePane_->show();
    return;
  }
  messagePane_->hide();
  progress_->show();
  if (progress_->value() != percent) progress_->setValue(percent);
}

DocumentFrame* MainWindow::ActiveFrame() const { return qobject_cast<DocumentFrame*>(mdi_->currentSubWindow()); }

Document* MainWindow::ActiveDocument() const {
  DocumentFrame* frame = ActiveFrame();
  return frame ? &frame->GetDocument() : nullptr;
}

std::vector<DocumentFrame*> MainWindow::Frames() const {
  std::vector<DocumentFrame*> frames;
  for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder))
    if (auto* frame = qobject_cast<DocumentFrame*>(w)) frames.push_back(frame);
  return frames;
}

std::vector<Document*> MainWindow::Documents() const {
  std::vector<Document*> documents;
  for (DocumentFrame* frame : Frames()) documents.push_back(&frame->GetDocument());
  return documents;
}

void MainWindow::Activate(Document& document) {
  // A document's QObject parent is its window.
  auto* frame = qobject_cast<DocumentFrame*>(document.parent());
  if (!frame) return;
  if (frame->isMinimized()) frame->showNormal();
  mdi_->setActiveSubWindow(frame);
}

void MainWindow::OnActiveWindowChanged() {
  Document* document = ActiveDocument();
  ShowMenuBar(document ? document->Kind().menu : MenuId::Capture);
  UpdateTitle();
  UpdateActions();
  emit ActiveDocumentChanged(document);
}

std::array<CommandTarget*, 5> MainWindow::ActiveChain() {
  DocumentFrame* frame = ActiveFrame();
  if (!frame) return {nullptr, nullptr, nullptr, this, &application_};
  return {frame->View(), &frame->GetDocument(), frame, this, &application_};
}

bool MainWindow::ExecuteCommand(CommandId id) {
  const bool ran = RouteCommand(ActiveChain(), id);
  UpdateActions();
  return ran;
}

CommandState MainWindow::QueryCommand(CommandId id) { return RouteUpdate(ActiveChain(), id); }

void MainWindow::UpdateActions() {
  const std::array<CommandTarget*, 5> chain = ActiveChain();
  for (const auto& [id, action] : actions_) {
    const CommandState state = RouteUpdate(chain, id);
    action->setEnabled(state.enabled);
    action->setChecked(state.checked);  // ignored by an action that cannot be ticked
  }
}

QString MainWindow::FrameTitle() const {
  DocumentFrame* frame = ActiveFrame();
  if (!frame) return kAppTitle;
  // The document's modified marker shows here too ("[*]").
  const QString title = ToQString(frame->GetDocument().Title()) + QStringLiteral("[*]");
  // A maximised document window shares the caption, in brackets.
  return QStringLiteral("%1 - %2").arg(kAppTitle, frame->isMaximized() ? "[" + title + "]" : title);
}

void MainWindow::UpdateTitle() {
  if (windowTitle() != FrameTitle()) setWindowTitle(FrameTitle());
}

void MainWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // The MDI area retitles the window when a child is maximised; ours wins.
  if (e->type() == QEvent::WindowTitleChange && !retitling_) {
    retitling_ = true;
    UpdateTitle();
    retitling_ = false;
  }
}

QString MainWindow::IdleMessage() { return tr("若要获取帮助，请按 F1"); }

QString MainWindow::MessagePaneText() const {
  const QString temporary = statusBar()->currentMessage();
  return temporary.isEmpty() ? messagePane_->text() : temporary;
}

QString MainWindow::IndicatorText(int index) const { return indicators_[index]->text(); }

void MainWindow::RefreshIndicators() {
  const LockKeyState s = lockKeys_ ? lockKeys_() : LockKeyState{};
  const bool on[3] = {s.caps, s.num, s.scroll};
  for (int i = 0; i < 3; ++i)
    if (indicators_[i]) indicators_[i]->setText(on[i] ? kIndicatorNames[i] : "");
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  // A key event reaches its window first, then each widget on its way: count it once.
  const bool lockKey =
      e->type() == QEvent::KeyRelease && watched->isWindowType() && IsLockKey(static_cast<QKeyEvent*>(e)->key());
  // The lights may also have changed while another program had the keyboard.
  if (lockKey || e->type() == QEvent::ApplicationStateChange) RefreshIndicators();
  return QMainWindow::eventFilter(watched, e);
}

void MainWindow::ArrangeIcons() {
  // Iconised windows in a row along the bottom of the area, in window order.
  int x = 0;
  const int bottom = mdi_->viewport()->height();
  for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder)) {
    if (!w->isMinimized() || !w->isVisible()) continue;
    w->move(x, bottom - w->height());
    x += w->width();
  }
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // Every unsaved document is asked first; the windows close only when none was cancelled.
  const std::vector<DocumentFrame*> frames = Frames();
  for (DocumentFrame* frame : frames)
    if (!frame->GetDocument().MaybeSave()) {
      e->ignore();
      return;
    }
  for (DocumentFrame* frame : frames) frame->CloseWithoutAsking();
  QMainWindow::closeEvent(e);
}
