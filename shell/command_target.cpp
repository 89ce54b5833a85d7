/*
 * Stores each target's run and update handlers per command and routes along a chain: the first
 * update handler sets the state, otherwise the command is enabled only if some target runs it, and
 * RouteCommand runs it only after that state says enabled.
 */
#include "shell/command_target.h"

// Registering again replaces the earlier run handler and leaves the update handler alone.
void CommandTarget::OnCommand(CommandId id, std::function<void()> run) { handlers_[id].run = std::move(run); }

void CommandTarget::OnUpdate(CommandId id, std::function<void(CommandState&)> update) {
  handlers_[id].update = std::move(update);
}

bool CommandTarget::Runs(CommandId id) const {
  auto it = handlers_.find(id);
  return it != handlers_.end() && it->second.run;
}

bool CommandTarget::Updates(CommandId id) const {
  auto it = handlers_.find(id);
  return it != handlers_.end() && it->second.update;
}

void CommandTarget::Run(CommandId id) const {
  // Copy: the handler may close the window that owns this target.
  auto run = handlers_.at(id).run;
  run();
}

void CommandTarget::Update(CommandId id, CommandState& state) const { handlers_.at(id).update(state); }

CommandState RouteUpdate(CommandChain chain, CommandId id) {
  CommandState state;
  for (CommandTarget* t : chain)
    if (t && t->Updates(id)) {
      t->Update(id, state);
      return state;
    }
  for (CommandTarget* t : chain)
    if (t && t->Runs(id)) return state;
  state.enabled = false;
  return state;
}

bool RouteCommand(CommandChain chain, CommandId id) {
  // A disabled item can still be reached by a shortcut or a stale button.
  if (!RouteUpdate(chain, id).enabled) return false;
  for (CommandTarget* t : chain)
    if (t && t->Runs(id)) {
      // The first runner in the chain runs it, even when an earlier target only supplied the
      // update rule.
      t->Run(id);
      return true;
    }
  return false;
}
