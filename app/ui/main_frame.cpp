/*
 * Implements the main window. The constructor sets up the MDI area and the frame-level commands.
 * Create then builds both tool bars, the status bar panes, every menu set and the shortcuts, and
 * starts a timer that recomputes command states and lock-key indicators. Every action carries its
 * CommandId, and triggering it runs ExecuteCommand, which routes through view, document, child
 * frame, main frame and application. A change of the active document window swaps in its
 * template's menu set and retitles the window.
 */
#include "app/ui/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "app/ui/doc_view.h"
#include "app/menu_layout.h"
#include "app/ui/win_app.h"
#include "app/command_table.h"

namespace {
constexpr const char* kAppTitle = "Lumetra Pro";
constexpr const char* kIdleMessage = "若要获取帮助，请按 F1";
// Texts of the three indicators, in the order of indicators_ and of the lock-key fields read in
// RefreshIndicators.
constexpr const char* kIndicatorNames[3] = {"CAP", "NUM", "SCRL"};
// Period of the idle refresh started in Create.
constexpr int kIdleUpdateMs = 200;

// Converts using the explicit length, so the view needs no terminating null.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
// Icon resource of a command id, e.g. id 7 gives :/icons/7.svg.
QString IconPath(int id) { return QStringLiteral(":/icons/%1.svg").arg(id); }
}  // namespace

// The icons live in this static library; the linker keeps them only when asked.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

// lockKeys_ defaults to the X11 reader; SetLockKeyReader can replace it.
CMainFrame::CMainFrame(CWinApp& app) : app_(app), lockKeys_(ReadX11LockKeys) {
  InitIconResources();
  setWindowTitle(kAppTitle);
  setWindowIcon(QIcon(QStringLiteral(":/icons/ocularis.svg")));
  mdi_ = new QMdiArea(this);
  mdi_->setBackground(palette().dark());
  setCentralWidget(mdi_);
  // Restored size: most of the screen (the program normally starts maximised).
  if (const QScreen* screen = QGuiApplication::primaryScreen()) resize(screen->availableSize() * 9 / 10);
  // Each activation change recomputes the menu set, the title and the command states.
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { OnActiveChildChanged(); });

  // The toggle reads isVisible while the check mark reads isHidden: while the main window itself
  // is hidden, a bar reads as not visible yet is not hidden.
  OnCommand(CommandId::ViewToolBar, [this] { toolBar1_->setVisible(!toolBar1_->isVisible()); });
  OnUpdate(CommandId::ViewToolBar, [this](CommandState& ui) { ui.Check(toolBar1_ && !toolBar1_->isHidden()); });
  OnCommand(CommandId::ViewStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
  OnUpdate(CommandId::ViewStatusBar, [this](CommandState& ui) { ui.Check(!statusBar()->isHidden()); });
  // The window arrangement commands need a document window.
  const auto needChild = [this](CommandState& ui) { ui.Enable(MDIGetActive() != nullptr); };
  OnCommand(CommandId::WindowCascade, [this] { mdi_->cascadeSubWindows(); });
  OnUpdate(CommandId::WindowCascade, needChild);
  OnCommand(CommandId::WindowTile, [this] { mdi_->tileSubWindows(); });
  OnUpdate(CommandId::WindowTile, needChild);
  OnCommand(CommandId::WindowArrange, [this] { ArrangeIcons(); });
  OnUpdate(CommandId::WindowArrange, needChild);
}

CMainFrame::~CMainFrame() {
  // Document windows leave their documents before the application's types go.
  for (QMdiSubWindow* w : mdi_->subWindowList()) delete w;
}

// Every action stores its CommandId as data and takes its status text and tool tip from the
// command table when the id is listed there. The multimap keeps every copy, so a command that sits
// on a menu and on a tool bar has two entries.
QAction* CMainFrame::MakeAction(CommandId id, std::string_view text, QObject* parent) {
  auto* a = new QAction(Q(text), parent);
  a->setData(static_cast<int>(id));
  if (const CommandInfo* info = FindCommand(id)) {
    a->setStatusTip(Q(info->statusText));
    a->setToolTip(Q(info->toolTip));
  }
  // Triggering routes through the current chain rather than to a fixed handler, so the active view
  // can take the command first.
  connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
  actions_.emplace(id, a);
  return a;
}

// Returns null after deleting the bar when any button's command is missing from the table or its
// icon cannot render at the button size; Create then fails.
QToolBar* CMainFrame::CreateToolBar(ToolBarId resource, const QString& name) {
  auto* bar = new QToolBar(name, this);
  bar->setObjectName(name);
  const int size = ToolBarButtonSize(resource);
  bar->setIconSize(QSize(size, size));
  bar->setMovable(true);  // gripper
  bar->setFloatable(true);
  bar->setAllowedAreas(Qt::AllToolBarAreas);
  for (const auto& button : ToolBarButtons(resource)) {
    // An empty entry in the button list stands for a separator.
    if (!button) {
      bar->addSeparator();
      continue;
    }
    const CommandId id = *button;
    const CommandInfo* info = FindCommand(id);
    const QString iconPath = IconPath(static_cast<int>(id));
    // A missing resource file gives an empty icon whose pixmap is null, so the check below rejects
    // it.
    const QIcon icon = QFile::exists(iconPath) ? QIcon(iconPath) : QIcon();
    if (!info || icon.pixmap(size).isNull()) {
      delete bar;
      return nullptr;
    }
    QAction* a = MakeAction(id, info->menuText, bar);
    a->setIcon(icon);
    bar->addAction(a);
  }
  addToolBar(Qt::TopToolBarArea, bar);
  return bar;
}

bool CMainFrame::Create() {
  toolBar1_ = CreateToolBar(ToolBarId::Main, QStringLiteral("toolbar128"));
  toolBar2_ = CreateToolBar(ToolBarId::Measurement, QStringLiteral("toolbar144"));
  // Both bars must load; either failing fails the whole frame.
  if (!toolBar1_ || !toolBar2_) return false;

  QStatusBar* bar = statusBar();
  messagePane_ = new QLabel(kIdleMessage, bar);
  // Stretch 1 lets the message pane take the spare width; the indicators are permanent widgets on
  // the right.
  bar->addWidget(messagePane_, 1);
  for (int i = 0; i < 3; ++i) {
    indicators_[i] = new QLabel(bar);
    indicators_[i]->setFrameShape(QFrame::Panel);
    indicators_[i]->setFrameShadow(QFrame::Sunken);
    indicators_[i]->setAlignment(Qt::AlignCenter);
    // Each indicator is as wide as its longest text plus 12 pixels, so a lock key turning on does
    // not resize the bar.
    indicators_[i]->setMinimumWidth(indicators_[i]->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
    bar->addPermanentWidget(indicators_[i]);
  }

  if (!BuildMenus()) return false;
  // The capture menu is the one shown while no document window is active, matching
  // OnActiveChildChanged.
  ShowMenu(MenuId::Capture);

  // The shortcuts the menus show.
  const std::pair<CommandId, QKeySequence> keys[] = {{CommandId::OpenCapture, QKeySequence(Qt::CTRL | Qt::Key_N)},
                                               {CommandId::FileOpen, QKeySequence(Qt::CTRL | Qt::Key_O)},
                                               {CommandId::EditUndo, QKeySequence(Qt::CTRL | Qt::Key_Z)},
                                               {CommandId::EditRedo, QKeySequence(Qt::CTRL | Qt::Key_Y)}};
  // These shortcuts belong to the main window and route like menu actions; the QActions themselves
  // get no shortcut.
  for (const auto& [id, key] : keys) {
    auto* s = new QShortcut(key, this);
    // id = id captures a copy of the structured binding by name.
    connect(s, &QShortcut::activated, this, [this, id = id] { ExecuteCommand(id); });
  }

  // Polling stands in for state-change signals: each tick recomputes enabled and checked states
  // and the indicator texts from the current chain.
  idleTimer_ = new QTimer(this);
  connect(idleTimer_, &QTimer::timeout, this, [this] {
    UpdateCommandUI();
    RefreshIndicators();
  });
  idleTimer_->start(kIdleUpdateMs);
  // Run once now so the first paint does not wait for the timer.
  RefreshIndicators();
  UpdateCommandUI();
  return true;
}

// Builds the top-level menus of every menu resource up front, so ShowMenu only swaps lists. Fails
// when a resource has no top-level menu or an item names a command missing from the table.
bool CMainFrame::BuildMenus() {
  for (MenuId resource : {MenuId::Image, MenuId::Capture, MenuId::Measurement}) {
    // std::function lets the lambda call itself for nested popups; it captures itself by
    // reference, which holds because fill is used only within this loop iteration.
    std::function<bool(QMenu*, const std::vector<MenuItem>&)> fill = [&](QMenu* menu,
                                                                         const std::vector<MenuItem>& items) {
      for (const MenuItem& item : items) switch (item.kind) {
          case MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
          case MenuItem::Kind::Popup:
            // A failure deep in a popup aborts every enclosing level.
            if (!fill(menu->addMenu(Q(item.text)), item.items)) return false;
            break;
          case MenuItem::Kind::Command:
            if (!FindCommand(item.id)) return false;
            menu->addAction(MakeAction(item.id, item.text, menu));
            break;
        }
      return true;
    };
    for (const MenuItem& top : MenuBar(resource)) {
      auto* menu = new QMenu(Q(top.text), this);
      if (!fill(menu, top.items)) return false;
      // States are refreshed just before a menu opens, so it does not show states from the last
      // timer tick.
      connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
      menus_[resource].push_back(menu);
    }
    if (menus_[resource].empty()) return false;
  }
  return true;
}

// Does nothing when the set is already shown. Otherwise it removes every top-level entry and adds
// the set's menus; the menus are parented to the frame, so removing them from the bar does not
// delete them.
void CMainFrame::ShowMenu(MenuId resource) {
  if (resource == currentMenu_) return;
  QMenuBar* bar = menuBar();
  for (QAction* a : bar->actions()) bar->removeAction(a);
  for (QMenu* m : menus_[resource]) bar->addMenu(m);
  currentMenu_ = resource;
}

// The frame is retitled when the child is maximised or restored; on the child's destruction the
// menu and title are recomputed for whichever window is current then.
void CMainFrame::AddChild(CMDIChildWnd* child) {
  mdi_->addSubWindow(child);
  connect(child, &QMdiSubWindow::windowStateChanged, this, [this] { OnUpdateFrameTitle(); });
  connect(child, &QObject::destroyed, this, [this] { OnActiveChildChanged(); });
}

CMDIChildWnd* CMainFrame::MDIGetActive() const {
  if (!mdi_) return nullptr;  // still being built
  // Closed windows wait for their deferred delete; they no longer count.
  auto* w = dynamic_cast<CMDIChildWnd*>(mdi_->currentSubWindow());
  return w && w->GetActiveDocument() ? w : nullptr;
}

// Brings the first document window showing doc to the front, restoring it if minimised; does
// nothing when no window shows it.
void CMainFrame::ActivateDocument(CDocument* doc) {
  for (QMdiSubWindow* w : mdi_->subWindowList())
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(w); frame && frame->GetActiveDocument() == doc) {
      if (frame->isMinimized()) frame->showNormal();
      mdi_->setActiveSubWindow(frame);
      return;
    }
}

void CMainFrame::OnActiveChildChanged() {
  CMDIChildWnd* child = MDIGetActive();
  CDocument* doc = child ? child->GetActiveDocument() : nullptr;
  // The menu comes from the document's template, e.g. a measurement document shows
  // MenuId::Measurement; with no document or template the capture menu is shown.
  ShowMenu(doc && doc->GetDocTemplate() ? doc->GetDocTemplate()->ResourceId() : MenuId::Capture);
  OnUpdateFrameTitle();
  UpdateCommandUI();
}

QString CMainFrame::FrameTitle() const {
  CMDIChildWnd* child = MDIGetActive();
  CDocument* doc = child ? child->GetActiveDocument() : nullptr;
  if (!doc) return kAppTitle;
  const QString title = QString::fromStdString(doc->GetTitle());
  // A maximised document window shares the caption, in brackets.
  return QStringLiteral("%1 - %2").arg(kAppTitle, child->isMaximized() ? "[" + title + "]" : title);
}

void CMainFrame::OnUpdateFrameTitle() {
  // Comparing first means an unchanged title raises no WindowTitleChange, and so changeEvent is
  // not re-entered.
  if (windowTitle() != FrameTitle()) setWindowTitle(FrameTitle());
}

void CMainFrame::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // The MDI area retitles the window when a child is maximised; ours wins.
  if (e->type() == QEvent::WindowTitleChange && !retitling_) {
    retitling_ = true;
    OnUpdateFrameTitle();
    retitling_ = false;
  }
}

// With no document window, view or document, the entries at those positions are null.
std::vector<CommandTarget*> CMainFrame::CommandChainNow() const {
  CMDIChildWnd* child = MDIGetActive();
  CView* view = child ? child->GetActiveView() : nullptr;
  CDocument* doc = view ? view->GetDocument() : nullptr;
  // const_cast is needed because the chain holds non-const targets while this method is const.
  return {view, doc, child, const_cast<CMainFrame*>(this), &app_};
}

// States are refreshed right after, since a command may change what is enabled or checked.
bool CMainFrame::ExecuteCommand(CommandId id) {
  const bool ran = RouteCommand(CommandChainNow(), id);
  UpdateCommandUI();
  return ran;
}

CommandState CMainFrame::QueryCommand(CommandId id) const { return RouteUpdate(CommandChainNow(), id); }

// Routes the update query once per distinct CommandId and applies the result to every action with
// that id. The inner loop walks the multimap's run of equal keys, which also advances the outer
// iterator.
void CMainFrame::UpdateCommandUI() {
  const std::vector<CommandTarget*> chain = CommandChainNow();
  for (auto it = actions_.begin(); it != actions_.end();) {
    const CommandId id = it->first;
    const CommandState ui = RouteUpdate(chain, id);
    for (; it != actions_.end() && it->first == id; ++it) {
      QAction* a = it->second;
      a->setEnabled(ui.enabled);
      // An action is checkable only while checked, so unchecked commands show no check mark.
      a->setCheckable(ui.checked);
      a->setChecked(ui.checked);
    }
  }
}

std::vector<QAction*> CMainFrame::ActionsOf(CommandId id) const {
  std::vector<QAction*> out;
  auto [first, last] = actions_.equal_range(id);
  for (auto it = first; it != last; ++it) out.push_back(it->second);
  return out;
}

// A temporary status bar message, such as an action's status tip under the mouse, takes precedence
// over the idle text.
QString CMainFrame::MessagePaneText() const {
  const QString temporary = statusBar()->currentMessage();
  return temporary.isEmpty() ? messagePane_->text() : temporary;
}

// index must be 0, 1 or 2; it is not range-checked.
QString CMainFrame::IndicatorText(int index) const { return indicators_[index]->text(); }

void CMainFrame::RefreshIndicators() {
  // With no reader set, all three indicators read as off.
  const LockKeyState s = lockKeys_ ? lockKeys_() : LockKeyState{};
  const bool on[3] = {s.caps, s.num, s.scroll};
  for (int i = 0; i < 3; ++i)
    if (indicators_[i]) indicators_[i]->setText(on[i] ? kIndicatorNames[i] : "");
}

void CMainFrame::ArrangeIcons() {
  // Iconised windows in a row along the bottom of the area, in window order.
  int x = 0;
  // Each icon's lower edge sits on the viewport's lower edge, e.g. a 30-pixel-high icon in a
  // 600-pixel viewport goes to y 570, and x grows by each icon's width.
  const int bottom = mdi_->viewport()->height();
  for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder)) {
    // Hidden minimised windows are skipped and take no slot.
    if (!w->isMinimized() || !w->isVisible()) continue;
    w->move(x, bottom - w->height());
    x += w->width();
  }
}

// When SaveAllModified returns false the close is ignored and the window stays; otherwise every
// document closes before the window does.
void CMainFrame::closeEvent(QCloseEvent* e) {
  if (!app_.SaveAllModified()) {
    e->ignore();
    return;
  }
  app_.CloseAllDocuments();
  QMainWindow::closeEvent(e);
}
