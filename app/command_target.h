#pragma once
// Command routing. Every window, document and the application is a command
// target with handlers keyed by command number; a command travels along a
// chain (active view, its document, its frame, the main frame, the
// application) and the first target that handles it runs it. The same chain
// answers "enabled? checked?": the first update handler decides; without
// one, a command that some target runs is enabled, any other is disabled.
// Qt-free. Thread-bound: the user-interface thread.

#include <functional>
#include <span>
#include <unordered_map>

struct CmdUI {
  bool enabled = true;
  bool checked = false;
  void Enable(bool on = true) { enabled = on; }
  void SetCheck(bool on = true) { checked = on; }
};

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;

  void OnCommand(int id, std::function<void()> run);
  void OnUpdateCommandUI(int id, std::function<void(CmdUI&)> update);
  void RemoveHandlers(int id) { handlers_.erase(id); }

  bool Runs(int id) const;
  bool Updates(int id) const;
  void Run(int id) const;
  void Update(int id, CmdUI& ui) const;

 private:
  struct Handlers {
    std::function<void()> run;
    std::function<void(CmdUI&)> update;
  };
  std::unordered_map<int, Handlers> handlers_;
};

// Null entries in a chain are skipped.
using CommandChain = std::span<CommandTarget* const>;

CmdUI RouteUpdate(CommandChain chain, int id);
// Runs the command when it is enabled; false when it is not (nothing ran).
bool RouteCommand(CommandChain chain, int id);
