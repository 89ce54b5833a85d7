#pragma once
// The main window: document windows in an MDI area, the menu of the active
// window's type, two tool bars and the status bar. Menu items and buttons are
// actions built from the menu resources and the command table; every action
// routes through the command chain of the active window, and their enabled
// and checked states are recomputed from the same chain.
// Thread-bound: the user-interface thread.

#include <QMainWindow>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/command_target.h"
#include "app/menu_layout.h"

class CWinApp;
class CDocument;
class CMDIChildWnd;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class QTimer;

struct LockKeyState {
  bool caps = false, num = false, scroll = false;
};

class CMainFrame : public QMainWindow, public CommandTarget {
 public:
  explicit CMainFrame(CWinApp& app);
  ~CMainFrame() override;

  // Tool bars, status bar and menus; false when a resource cannot be loaded.
  bool Create();

  QMdiArea* MdiArea() const { return mdi_; }
  void AddChild(CMDIChildWnd* child);
  // The current document window, also while the main window is inactive.
  CMDIChildWnd* MDIGetActive() const;
  void ActivateDocument(CDocument* doc);

  // The command chain of the current window: view, document, frame, main frame, application.
  std::vector<CommandTarget*> CommandChainNow() const;
  bool ExecuteCommand(CommandId id);
  CommandState QueryCommand(CommandId id) const;
  // Recomputes enabled and checked of every menu item and button.
  void UpdateCommandUI();

  // Resource number of the menu shown now (101, 129 or 148).
  MenuId CurrentMenu() const { return currentMenu_.value_or(MenuId::Capture); }
  void OnUpdateFrameTitle();
  // "Lumetra Pro", "Lumetra Pro - doc" or, maximised, "Lumetra Pro - [doc]".
  QString FrameTitle() const;

  QToolBar* ToolBar(int index) const { return index == 0 ? toolBar1_ : toolBar2_; }
  // Menu items and buttons of a command (every copy in every menu and tool bar).
  std::vector<QAction*> ActionsOf(CommandId id) const;
  QString MessagePaneText() const;
  QString IndicatorText(int index) const;  // 0 CAP, 1 NUM, 2 SCRL; empty when off

  // Where the lock key state comes from (the X server by default).
  void SetLockKeyReader(std::function<LockKeyState()> reader) { lockKeys_ = std::move(reader); }
  void RefreshIndicators();

 protected:
  // Closing the main window asks every unsaved document first.
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  QToolBar* CreateToolBar(ToolBarId resource, const QString& name);
  bool BuildMenus();
  void ShowMenu(MenuId resource);
  void OnActiveChildChanged();
  void ArrangeIcons();
  QAction* MakeAction(CommandId id, std::string_view text, QObject* parent);

  CWinApp& app_;
  QMdiArea* mdi_ = nullptr;
  QToolBar* toolBar1_ = nullptr;
  QToolBar* toolBar2_ = nullptr;
  QLabel* messagePane_ = nullptr;
  QLabel* indicators_[3] = {};
  std::map<MenuId, std::vector<QMenu*>> menus_;
  std::multimap<CommandId, QAction*> actions_;
  std::optional<MenuId> currentMenu_;
  QTimer* idleTimer_ = nullptr;
  std::function<LockKeyState()> lockKeys_;
  bool retitling_ = false;
};

// The lock keys as the X server shows them on the keyboard lights; all off
// when not on X11.
LockKeyState ReadX11LockKeys();
