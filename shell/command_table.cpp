/*
 * Expands command_table.def into a constant array of rows ordered by number, with that order
 * checked at compile time, and finds a row by binary search.
 */
#include "shell/command_table.h"

#include <algorithm>

namespace {
constexpr CommandInfo kCommands[] = {
#define COMMAND(name, number, menu, status, tip, shortcuts, checkable) \
  {CommandId::name, menu, status, tip, shortcuts, checkable},
#include "shell/command_table.def"
#undef COMMAND
};

// FindCommand searches by number.
static_assert(std::adjacent_find(std::begin(kCommands), std::end(kCommands),
                                 [](const auto& a, const auto& b) { return a.id >= b.id; }) == std::end(kCommands),
              "command_table.def must list each number once, in ascending order");
}  // namespace

std::span<const CommandInfo> AllCommands() { return kCommands; }

const CommandInfo* FindCommand(CommandId id) {
  auto it = std::lower_bound(std::begin(kCommands), std::end(kCommands), id,
                             [](const CommandInfo& c, CommandId v) { return c.id < v; });
  // lower_bound gives the first row whose number is not below id, so it is a match only when that
  // number equals id; otherwise the number is absent.
  return it != std::end(kCommands) && it->id == id ? &*it : nullptr;
}
