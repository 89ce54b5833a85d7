#include "app/command_target.h"

void CommandTarget::OnCommand(int id, std::function<void()> run) { handlers_[id].run = std::move(run); }

void CommandTarget::OnUpdateCommandUI(int id, std::function<void(CmdUI&)> update) {
  handlers_[id].update = std::move(update);
}

bool CommandTarget::Runs(int id) const {
  auto it = handlers_.find(id);
  return it != handlers_.end() && it->second.run;
}

bool CommandTarget::Updates(int id) const {
  auto it = handlers_.find(id);
  return it != handlers_.end() && it->second.update;
}

void CommandTarget::Run(int id) const {
  // Copy: the handler may close the window that owns this target.
  auto run = handlers_.at(id).run;
  run();
}

void CommandTarget::Update(int id, CmdUI& ui) const { handlers_.at(id).update(ui); }

CmdUI RouteUpdate(CommandChain chain, int id) {
  CmdUI ui;
  for (CommandTarget* t : chain)
    if (t && t->Updates(id)) {
      t->Update(id, ui);
      return ui;
    }
  for (CommandTarget* t : chain)
    if (t && t->Runs(id)) return ui;
  ui.enabled = false;
  return ui;
}

bool RouteCommand(CommandChain chain, int id) {
  // A disabled item can still be reached by a shortcut or a stale button.
  if (!RouteUpdate(chain, id).enabled) return false;
  for (CommandTarget* t : chain)
    if (t && t->Runs(id)) {
      t->Run(id);
      return true;
    }
  return false;
}
