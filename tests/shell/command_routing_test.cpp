/*
 * Tests how RouteCommand and RouteUpdate walk a chain of CommandTargets ordered view, document,
 * frame, main frame, application. The first target with a run handler runs the command. An update
 * handler anywhere in the chain sets the enabled and checked state, even one after the runner. A
 * disabled command is not run, and null links in the chain are skipped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_target.h"

namespace {
// A chain of view, document, frame, main frame and application, each able
// to run and/or update one command.
struct Chain {
  CommandTarget view, doc, frame, main, app;
  std::vector<std::string> ran;
  // Builds a fresh vector on each call only to index it; i goes from 0 for the view to 4 for the
  // application.
  CommandTarget* at(int i) { return std::vector<CommandTarget*>{&view, &doc, &frame, &main, &app}[i]; }
  std::vector<CommandTarget*> all() { return {&view, &doc, &frame, &main, &app}; }
};
constexpr CommandId kProbe = CommandId::ImageInvert;
}  // namespace

TEST(CommandRouting, FirstHandlerAlongTheChainRuns) {
  const char* names[] = {"view", "doc", "frame", "main", "app"};
  // Handlers sit at every position from first onward; only the one at first may run, so routing
  // must stop at the first handler it meets.
  for (int first = 0; first < 5; ++first) {
    Chain c;
    for (int i = first; i < 5; ++i) c.at(i)->OnCommand(kProbe, [&c, n = names[i]] { c.ran.push_back(n); });
    EXPECT_TRUE(RouteCommand(c.all(), kProbe));
    EXPECT_EQ(c.ran, std::vector<std::string>{names[first]}) << "first handler at " << first;
  }
}

TEST(CommandRouting, EnabledCheckedAndDisabledStates) {
  struct Case {
    const char* name;
    int runAt;     // -1: nobody runs it
    int updateAt;  // -1: no update handler
    bool enable, check;
    bool wantEnabled, wantChecked;
  };
  const Case cases[] = {
      {"unhandled is disabled", -1, -1, true, false, false, false},
      {"handled without update is enabled", 4, -1, true, false, true, false},
      {"update handler disables", 0, 0, false, false, false, false},
      {"update handler checks", 3, 3, true, true, true, true},
      {"later update beats earlier runner", 0, 4, false, false, false, false},
      {"update alone decides", -1, 2, true, true, true, true},
  };
  for (const Case& k : cases) {
    Chain c;
    bool ran = false;
    if (k.runAt >= 0) c.at(k.runAt)->OnCommand(kProbe, [&] { ran = true; });
    if (k.updateAt >= 0)
      c.at(k.updateAt)->OnUpdate(kProbe, [&](CommandState& state) {
        state.Enable(k.enable);
        state.Check(k.check);
      });
    const CommandState state = RouteUpdate(c.all(), kProbe);
    EXPECT_EQ(state.enabled, k.wantEnabled) << k.name;
    EXPECT_EQ(state.checked, k.wantChecked) << k.name;
    // A disabled command never runs, even when asked directly.
    EXPECT_EQ(RouteCommand(c.all(), kProbe), k.wantEnabled && k.runAt >= 0) << k.name;
    EXPECT_EQ(ran, k.wantEnabled && k.runAt >= 0) << k.name;
  }
}

TEST(CommandRouting, MissingLinksAreSkippedAndAHandlerMayDestroyItsTarget) {
  auto* doc = new CommandTarget;
  CommandTarget app;
  int closed = 0;
  doc->OnCommand(CommandId::FileClose, [&] {
    delete doc;  // closing a document destroys it inside its own handler
    ++closed;
  });
  // The null entries are absent links. The document's handler deletes its own target, and
  // RouteCommand must still report the command as handled.
  std::vector<CommandTarget*> chain = {nullptr, doc, nullptr, nullptr, &app};
  EXPECT_TRUE(RouteCommand(chain, CommandId::FileClose));
  EXPECT_EQ(closed, 1);
}
