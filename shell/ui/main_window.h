#pragma once
// The main window: document windows in an MDI area, the menu bar of the
// active window's kind, two tool bars and the status bar.
//
// There is one action per command, made from the command table and shared
// by every menu and tool bar that shows the command; triggering it runs the
// command along the chain of the active window (view, document, frame, this
// window, the application). The actions' enabled and checked states are
// recomputed in one place, UpdateActions, whenever they may have changed:
// after a command, when another window becomes active, before a menu opens,
// and when a document says so. Nothing runs while the program is idle.
// Thread-bound: the user-interface thread.

#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "shell/command_target.h"
#include "shell/menu_layout.h"
#include "shell/ui/context_menu_host.h"
#include "shell/ui/lock_keys.h"

class Document;
class DocumentFrame;
class MenuStyle;
class QLabel;
class QProgressBar;
class QMdiArea;
class QMenu;
class QToolBar;

class MainWindow : public QMainWindow, public CommandTarget, public ContextMenuHost {
  Q_OBJECT

 public:
  // application: the last stop of every command.
  explicit MainWindow(CommandTarget& application);
  ~MainWindow() override;

  // Actions, tool bars, status bar and menus; false when a tool bar button
  // has no icon.
  bool Create();

  // A new document window, shown maximised and made active.
  void AddDocumentWindow(DocumentFrame* frame);
  // The current document window, also while the main window is inactive.
  DocumentFrame* ActiveFrame() const;
  Document* ActiveDocument() const;
  void Activate(Document& document);
  // Every open document, oldest window first.
  std::vector<Document*> Documents() const;
  QMdiArea* MdiArea() const { return mdi_; }

  // Runs a command along the active chain, if it is enabled.
  bool ExecuteCommand(CommandId id);
  CommandState QueryCommand(CommandId id);
  // The one action of a command.
  QAction* Action(CommandId id) const { return actions_.at(id); }
  void UpdateActions();
  void PopupMenu(const MenuItem& popup, const QPoint& globalPos) override;

  MenuId CurrentMenu() const { return currentMenu_.value_or(MenuId::Capture); }
  // "Lumetra Pro", "Lumetra Pro - doc" or, maximised, "Lumetra Pro - [doc]".
  QString FrameTitle() const;
  QToolBar* ToolBar(int index) const { return toolBars_[index]; }
  QString MessagePaneText() const;
  // What the first pane of the status bar shows while nothing else does.
  static QString IdleMessage();
  QString IndicatorText(int index) const;  // 0 CAP, 1 NUM, 2 SCRL; empty when off

  // Where the lock key state comes from (the X server by default).
  void SetLockKeyReader(std::function<LockKeyState()> reader) { lockKeys_ = std::move(reader); }
  void RefreshIndicators();
  // A progress bar over the first pane of the status bar at percent; -1
  // takes it away and puts the idle text back.
  void ShowProgress(int percent);

 signals:
  // Another document window became active (nullptr: none is open).
  void ActiveDocumentChanged(Document* document);

 protected:
  // Closing the main window asks every unsaved document first.
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  // Lock key presses and returns to the program refresh the indicators.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void CreateActions();
  QToolBar* CreateToolBar(ToolBarId id, const QString& name);
  void CreateStatusBar();
  std::vector<QMenu*> CreateMenuBar(MenuId id);
  QMenu* CreateMenu(const MenuItem& popup, QWidget* parent);
  void ShowMenuBar(MenuId id);
  void OnActiveWindowChanged();
  void UpdateTitle();
  void ArrangeIcons();
  std::vector<DocumentFrame*> Frames() const;
  std::array<CommandTarget*, 5> ActiveChain();

  CommandTarget& application_;
  QMdiArea* mdi_ = nullptr;
  std::array<QToolBar*, 2> toolBars_{};
  QLabel* messagePane_ = nullptr;
  std::array<QLabel*, 3> indicators_{};
  std::map<CommandId, QAction*> actions_;
  QProgressBar* progress_ = nullptr;
  std::map<MenuId, std::vector<QMenu*>> menus_;
  MenuStyle* menuStyle_ = nullptr;
  std::optional<MenuId> currentMenu_;
  std::function<LockKeyState()> lockKeys_;
  bool retitling_ = false;
};
