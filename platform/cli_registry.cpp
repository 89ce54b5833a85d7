/*
 * Keeps the list of command-line subcommands and runs one of them. Commands are added to a
 * function-local static vector, so registration from static initialisers works regardless of their
 * order across files. RunCliCommand turns exceptions into a message on stderr and kCliFailed. A
 * successful command counts as done only after stdout flushes without error.
 */
#include "platform/cli_registry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

std::vector<CliCommand>& CliCommands() {
  static std::vector<CliCommand> commands;
  return commands;
}

bool RegisterCliCommand(const CliCommand& command) {
  CliCommands().push_back(command);
  return true;
}

int FinishCliOutput(const char* command) {
  // errno is cleared first, so a failure that sets no errno is recognised and reported as "write
  // error".
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kCliOk;
  const int e = errno;
  std::fprintf(stderr, "ocularis-cli %s: cannot write the output: %s\n", command,
               e != 0 ? std::strerror(e) : "write error");
  return kCliFailed;
}

int RunCliCommand(const CliCommand& command, int argc, char** argv) {
  const std::string name(command.name);
  int status = kCliFailed;
  try {
    status = command.run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "ocularis-cli %s: not enough memory\n", name.c_str());
    return kCliFailed;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ocularis-cli %s: %s\n", name.c_str(), e.what());
    return kCliFailed;
  }
  // A command that failed has said why; one that printed its result is only
  // done once the result is out.
  return status == kCliOk ? FinishCliOutput(name.c_str()) : status;
}
