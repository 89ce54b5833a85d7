#pragma once
// Command routing. Every window, document and the application is a command
// target with handlers keyed by command; a command travels along a chain
// (active view, its document, its frame, the main frame, the application)
// and the first target that handles it runs it. The same chain answers
// "enabled? checked?": the first update handler decides; without one, a
// command that some target runs is enabled, any other is disabled.
// Qt-free. Thread-bound: the user-interface thread.

#include <functional>
#include <span>
#include <unordered_map>

#include "shell/command_table.h"

struct CommandState {
  bool enabled = true;
  bool checked = false;
  void Enable(bool on = true) { enabled = on; }
  void Check(bool on = true) { checked = on; }
};

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;

  void OnCommand(CommandId id, std::function<void()> run);
  void OnUpdate(CommandId id, std::function<void(CommandState&)> update);

  bool Runs(CommandId id) const;
  bool Updates(CommandId id) const;
  void Run(CommandId id) const;
  void Update(CommandId id, CommandState& state) const;

 private:
  struct Handlers {
    std::function<void()> run;
    std::function<void(CommandState&)> update;
  };
  std::unordered_map<CommandId, Handlers> handlers_;
};

// Null entries in a chain are skipped.
using CommandChain = std::span<CommandTarget* const>;

CommandState RouteUpdate(CommandChain chain, CommandId id);
// Runs the command when it is enabled; false when it is not (nothing ran).
bool RouteCommand(CommandChain chain, CommandId id);
