#pragma once
// The ocularis-cli command "users": set-up and upkeep of the user table for
// administrators working without the program's window. It works in the
// current directory's data source, as the program does at start-up.
//   users init --admin NAME    creates the table and its first administrator
//   users list                 id, right and name of every user
//   users add NAME [--operator]
//   users passwd ID
//   users delete ID            (never the last user, nor the last administrator)
// Names follow the rules of users/user_rules.h, as in the management dialog.
// Passwords are read without echo from the terminal, else one line each from
// standard input; they are never printed.

#include <functional>
#include <optional>
#include <ostream>
#include <string>

// Asks for a new password with the given prompt; nothing when input ended
// (or, on a terminal, when the repeated password differed).
using PasswordReader = std::function<std::optional<std::string>(const char* prompt)>;

// argv[0] is "users". Returns 0, 1 (failure, or refused by the user rules:
// a name another user has, the last administrator) or 2 (bad arguments,
// a name of a form the rules refuse among them).
int RunUsersCommand(int argc, char** argv, const PasswordReader& readPassword, std::ostream& out, std::ostream& err);

// Reads from the terminal without echo, or a line from standard input.
std::optional<std::string> ReadPasswordFromConsole(const char* prompt);
