// ocularis-cli: the headless companion of ocularis. Each subsystem adds its
// sub-commands (platform/cli_registry.h); this only dispatches.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "imaging/cpu_target.h"
#include "platform/cli_registry.h"

// Commands are sorted by name, so the listing does not depend on registration order; names longer
// than 12 characters push their summary to the right.
static void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: ocularis-cli COMMAND [ARGUMENTS...]\n"
               "       ocularis-cli --help | --version\n\ncommands:\n");
  auto commands = CliCommands();
  std::sort(commands.begin(), commands.end(), [](const CliCommand& a, const CliCommand& b) { return a.name < b.name; });
  for (const CliCommand& c : commands)
    std::fprintf(to, "  %-12.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                 static_cast<int>(c.summary.size()), c.summary.data());
  std::fprintf(to,
               "\nEvery command's arguments: the manual ocularis-cli(1).\n"
               "exit status: 0 success, 1 the work failed (unreadable input, camera, user table\n"
               "or write error), 2 bad arguments\n");
}

int main(int argc, char** argv) {
  // Giving no command is a usage error.
  if (argc < 2) {
    PrintUsage(stderr);
    return kCliBadArguments;
  }
  const std::string_view name = argv[1];
  // Asked-for help goes to stdout, unlike the usage printed on error paths, which goes to stderr.
  if (name == "help" || name == "--help" || name == "-h") {
    PrintUsage(stdout);
    return FinishCliOutput("help");
  }
  if (name == "--version") {
    std::printf("ocularis-cli %s\n", OCULARIS_VERSION);
    return FinishCliOutput("version");
  }
  // A non-empty message from ApplyCpuTargetFromEnvironment is printed as a warning, and the
  // command still runs.
  if (const std::string held = ApplyCpuTargetFromEnvironment(); !held.empty())
    std::fprintf(stderr, "ocularis-cli: %s\n", held.c_str());
  // The first registered command with a matching name runs with argv shifted so that its own name
  // is argv[0].
  for (const CliCommand& c : CliCommands())
    if (c.name == name) return RunCliCommand(c, argc - 1, argv + 1);
  // An unknown command prints a message and the usage to stderr and exits with kCliBadArguments.
  std::fprintf(stderr, "ocularis-cli: unknown command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return kCliBadArguments;
}
