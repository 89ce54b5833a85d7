#pragma once
// Sub-commands of ocularis-cli. A subsystem registers its commands from an
// object library (cmake: ocularis_cli_commands) with OCULARIS_CLI_COMMAND;
// the program's main dispatches on the first argument.
//
// Exit status convention: 0 success, 1 failure of the work (unreadable input,
// write error), 2 bad arguments (with a one-line message naming the argument).

#include <string_view>
#include <vector>

struct CliCommand {
  std::string_view name;     // "adjust", "qmf", "users", ...
  std::string_view summary;  // one line for the help text
  // argv[0] is the command name, argv[1..argc-1] its arguments.
  int (*run)(int argc, char** argv);
};

std::vector<CliCommand>& CliCommands();
bool RegisterCliCommand(const CliCommand& command);

#define OCULARIS_CLI_CONCAT2(a, b) a##b
#define OCULARIS_CLI_CONCAT(a, b) OCULARIS_CLI_CONCAT2(a, b)
#define OCULARIS_CLI_COMMAND(name, summary, fn) \
  static const bool OCULARIS_CLI_CONCAT(cli_registered_, __LINE__) = RegisterCliCommand({name, summary, fn})

// Runs the command; a full or closed standard output (say "> /dev/full")
// makes an otherwise successful run fail with a message, and an exception
// that escaped the command ends it with a message instead of an abort.
int RunCliCommand(const CliCommand& command, int argc, char** argv);

// Flushes standard output: kCliOk, or kCliFailed with a message naming the
// command when what was printed could not all be written.
int FinishCliOutput(const char* command);

constexpr int kCliOk = 0;
constexpr int kCliFailed = 1;
constexpr int kCliBadArguments = 2;
