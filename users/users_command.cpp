/*
 * Runs the "users" sub-commands: RunUsersCommand checks argv, refuses a malformed name before any
 * storage is touched, registers the current directory's data source, then calls Init, List, Add,
 * Passwd or Delete, each of which opens its own UserStore. Outcomes become exit codes: kCliOk,
 * kCliFailed for store errors and rule refusals, and kCliBadArguments for malformed arguments.
 * Passwords come from a PasswordReader and are hashed before they are stored. The console reader
 * turns off echo and installs SIGINT and SIGTERM handlers that restore the terminal before the
 * signal goes on.
 */
#include "users/users_command.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "platform/cli_registry.h"
#include "users/data_source.h"
#include "users/password_hash.h"
#include "users/user_rules.h"
#include "users/user_store.h"

namespace {

// Restores the echo when interrupted while a password is typed.
termios savedTerminal;
// Set only while savedTerminal holds the captured state and echo is off, so the handler never
// writes back a state that was not read.
volatile std::sig_atomic_t echoOff = 0;
// Resets the signal to its default and raises it again, so the process still ends as that signal
// would end it, but with echo back.
extern "C" void RestoreEchoAndExit(int sig) {
  if (echoOff) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

constexpr const char* kUsage =
    "usage: ocularis-cli users init --admin NAME | list | add NAME [--operator] | passwd ID | delete ID\n";

int BadArguments(std::ostream& err, const std::string& why) {
  err << "users: " << why << "\n" << kUsage;
  return kCliBadArguments;
}

// Accepts only a whole decimal in 1..INT32_MAX: "12" gives 12, while "", "12x", "0" and "-3" give
// nothing.
std::optional<std::int32_t> ParseId(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!*text || *end || value <= 0 || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// A new password in stored form.
std::optional<std::string> NewPassword(const PasswordReader& read, std::ostream& err) {
  // Any repeat check belongs to the reader; on a terminal the console reader asks twice before
  // returning.
  auto first = read("New password: ");
  if (!first) {
    err << "users: no password given\n";
    return std::nullopt;
  }
  if (first->empty()) {
    err << "users: an empty password is refused here\n";
    return std::nullopt;
  }
  // An empty result from HashPassword is reported as out of memory and passed on as nothing.
  auto stored = HashPassword(*first);
  if (!stored) err << "users: the password could not be hashed (out of memory)\n";
  return stored;
}

bool Register(std::ostream& err) {
  std::error_code ec;
  // The error_code overload does not throw; the directory gets a trailing slash before it is
  // registered, and a return of 0 means failure with the reason in why.
  const std::string dir = std::filesystem::current_path(ec).string();
  std::string why = ec ? "the current folder is unknown: " + ec.message() : std::string();
  if (ec || RegisterDataSource(dir + "/", &why) == 0) {
    err << "users: the data source " << kUserDataSourceName << " cannot be registered: " << why << "\n";
    return false;
  }
  return true;
}

// A refusal of the user rules: the operation is not done.
int Refuse(std::ostream& err, UserRefusal refusal) {
  err << "users: " << RefusalText(refusal) << "\n";
  return kCliFailed;
}

// The form of a name given as an argument; the name itself is not echoed,
// it may hold anything.
std::optional<int> BadName(std::ostream& err, const std::string& name) {
  // An empty list of rows means only the form of the name is checked; a clash with an existing
  // name is checked later, in Add against the open table.
  const UserRefusal refusal = CheckUserName(name, {});
  if (refusal == UserRefusal::None) return std::nullopt;
  return BadArguments(err, std::string("NAME: ") + RefusalText(refusal));
}

bool OpenSet(UserStore& set, std::ostream& err) {
  if (set.Open()) return true;
  err << "users: the user table cannot be opened: " << set.LastError() << "\n";
  return false;
}

// A change under the user rules, reported: 0 when done.
int Report(const UserChangeResult& result, const UserStore& set, std::int32_t id, const char* what, std::ostream& err) {
  // Returns nonzero on every outcome but Done, so callers can write if (const int status =
  // Report(...)) return status.
  switch (result.status) {
    case UserChange::Done:
      return kCliOk;
    case UserChange::Refused:
      return Refuse(err, result.refusal);
    case UserChange::NotFound:
      err << "users: there is no user " << id << "\n";
      return kCliFailed;
    case UserChange::Failed:
      break;
  }
  err << "users: " << what << ": " << set.LastError() << "\n";
  return kCliFailed;
}

int Init(const std::string& admin, const PasswordReader& read, std::ostream& out, std::ostream& err) {
  std::string error;
  // The one connection allowed to create the database file.
  if (!UserStore::CreateTable(std::string(kUserConnect) + ";NoCreat=0", &error)) {
    err << "users: the user table is not created: " << error << "\n";
    return kCliFailed;
  }
  // The table is already created when the password is asked for, so ended input still leaves the
  // table behind.
  const auto stored = NewPassword(read, err);
  UserStore set;
  if (!stored || !OpenSet(set, err)) return kCliFailed;
  if (const int status =
          Report(set.AddUser(admin, *stored, kRightAdministrator), set, 0, "the administrator is not added", err))
    return status;
  out << "created the user table with the administrator " << admin << "\n";
  return kCliOk;
}

int List(std::ostream& out, std::ostream& err) {
  UserStore set;
  if (!OpenSet(set, err)) return kCliFailed;
  for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
    // RightText gives an empty text for a right it does not name, and then the number is printed
    // instead: a right of 7 prints as "7".
    const char* right = RightText(set.Current().right);
    out << set.Current().userId << '\t' << (*right ? right : std::to_string(set.Current().right).c_str()) << '\t'
        << set.Current().name << '\n';
  }
  // Left by an older program: each still logs in as its own id, but which
  // is which only the ids tell.
  for (const std::string& name : SharedNames(set.Rows()))
    err << "users: warning: more than one user is named " << name << "; rename all but one in the program\n";
  return kCliOk;
}

int Add(const std::string& name, std::int32_t right, const PasswordReader& read, std::ostream& out, std::ostream& err) {
  UserStore set;
  if (!OpenSet(set, err)) return kCliFailed;
  // Before the password is asked for; checked again when it is stored.
  if (const UserRefusal refusal = CheckUserName(name, set.Rows()); refusal != UserRefusal::None)
    return Refuse(err, refusal);
  const auto stored = NewPassword(read, err);
  if (!stored) return kCliFailed;
  if (const int status = Report(set.AddUser(name, *stored, right), set, 0, "the user is not added", err)) return status;
  out << "added " << name << "\n";
  return kCliOk;
}

int Passwd(std::int32_t id, const PasswordReader& read, std::ostream& out, std::ostream& err) {
  UserStore set;
  if (!OpenSet(set, err)) return kCliFailed;
  // Checked before the prompt, so a wrong id fails without asking for a password; ChangeUser can
  // still answer NotFound if the user went away in between.
  if (!set.FindById(id)) {
    err << "users: there is no user " << id << "\n";
    return kCliFailed;
  }
  const auto stored = NewPassword(read, err);
  if (!stored) return kCliFailed;
  // Only the password: a name or right changed meanwhile stays.
  if (const int status =
          Report(set.ChangeUser(id, std::nullopt, *stored, std::nullopt), set, id, "the password is not changed", err))
    return status;
  out << "changed the password of user " << id << "\n";
  return kCliOk;
}

int Delete(std::int32_t id, std::ostream& out, std::ostream& err) {
  UserStore set;
  if (!OpenSet(set, err)) return kCliFailed;
  // The last user and the last administrator are kept by DeleteUser itself, and those refusals
  // arrive here as Refused.
  if (const int status = Report(set.DeleteUser(id), set, id, "the user is not deleted", err)) return status;
  out << "deleted user " << id << "\n";
  return kCliOk;
}

// On a terminal the password is typed twice, unseen.
std::optional<std::string> NewPasswordFromConsole(const char* prompt) {
  auto first = ReadPasswordFromConsole(prompt);
  // Input that is not a terminal gives one line per password with no repeat, so scripts can pipe
  // passwords in.
  if (!first || !isatty(STDIN_FILENO)) return first;
  const auto again = ReadPasswordFromConsole("Repeat the password: ");
  if (!again || *again != *first) {
    std::fputs("users: the passwords differ\n", stderr);
    return std::nullopt;
  }
  return first;
}

int UsersCli(int argc, char** argv) {
  return RunUsersCommand(argc, argv, NewPasswordFromConsole, std::cout, std::cerr);
}

}  // namespace

OCULARIS_CLI_COMMAND("users", "user table: init --admin NAME, list, add, passwd, delete", UsersCli);

std::optional<std::string> ReadPasswordFromConsole(const char* prompt) {
  const bool terminal = isatty(STDIN_FILENO);
  if (terminal) {
    // The prompt goes to stderr so that stdout carries only results.
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    // If the terminal state cannot be read, the line is read with echo on and no handlers are
    // installed.
    if (tcgetattr(STDIN_FILENO, &savedTerminal) == 0) {
      termios quiet = savedTerminal;
      quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
      std::signal(SIGINT, RestoreEchoAndExit);
      std::signal(SIGTERM, RestoreEchoAndExit);
      // Set before echo is switched off, so an interrupt arriving between the two steps still
      // restores the saved state.
      echoOff = 1;
      tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
  }
  std::string line;
  const bool got = static_cast<bool>(std::getline(std::cin, line));
  // Restores echo and the default signal handling whether or not a line was read.
  if (echoOff) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    echoOff = 0;
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
  }
  // The Enter key was not echoed, so the newline is written here to keep later output on its own
  // line.
  if (terminal) std::fputs("\n", stderr);
  if (!got) return std::nullopt;
  // Strips a carriage return left by CRLF input: "pw\r\n" gives "pw".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int RunUsersCommand(int argc, char** argv, const PasswordReader& read, std::ostream& out, std::ostream& err) {
  if (argc < 2) return BadArguments(err, "missing sub-command");
  const std::string_view sub = argv[1];
  if (sub == "init") {
    if (argc != 4 || std::string_view(argv[2]) != "--admin") return BadArguments(err, "init needs --admin NAME");
    // The name is checked before the data source is registered, so a malformed name exits with 2
    // without opening any data.
    if (const auto bad = BadName(err, argv[3])) return *bad;
    return Register(err) ? Init(argv[3], read, out, err) : kCliFailed;
  }
  if (sub == "list") {
    if (argc != 2) return BadArguments(err, "list takes no arguments");
    return Register(err) ? List(out, err) : kCliFailed;
  }
  if (sub == "add") {
    // "add NAME --operator" gives the operator right, "add NAME" gives the administrator right,
    // and any other fourth word is a bad argument.
    const bool operatorRight = argc == 4 && std::string_view(argv[3]) == "--operator";
    if (argc != 3 && !operatorRight) return BadArguments(err, "add needs NAME [--operator]");
    if (const auto bad = BadName(err, argv[2])) return *bad;
    return Register(err) ? Add(argv[2], operatorRight ? kRightOperator : kRightAdministrator, read, out, err)
                         : kCliFailed;
  }
  if (sub == "passwd" || sub == "delete") {
    // Any count other than three arguments leaves the id empty, and that is reported as a bad
    // argument.
    const auto id = argc == 3 ? ParseId(argv[2]) : std::nullopt;
    if (!id) return BadArguments(err, std::string(sub) + " needs a user id (see list)");
    if (!Register(err)) return kCliFailed;
    return sub == "passwd" ? Passwd(*id, read, out, err) : Delete(*id, out, err);
  }
  return BadArguments(err, "unknown sub-command '" + std::string(sub) + "'");
}
