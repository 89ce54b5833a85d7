/*
 * Runs the users command in process: prepends the program name to form argv, answers each password
 * prompt from the given queue, and hands both captured output streams back to the caller.
 */
#include "tests/users/users_cli_runner.h"

#include <optional>
#include <sstream>

#include "users/users_command.h"

int RunUsersCli(std::vector<std::string> args, std::deque<std::string> passwords, std::string* out, std::string* err) {
  args.insert(args.begin(), "users");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  // Once the queue is empty each prompt gets nullopt, as at end of input.
  const PasswordReader read = [&passwords](const char*) -> std::optional<std::string> {
    if (passwords.empty()) return std::nullopt;
    std::string p = std::move(passwords.front());
    passwords.pop_front();
    return p;
  };
  std::ostringstream o, e;
  const int status = RunUsersCommand(static_cast<int>(argv.size()), argv.data(), read, o, e);
  if (out) *out = o.str();
  if (err) *err = e.str();
  return status;
}
