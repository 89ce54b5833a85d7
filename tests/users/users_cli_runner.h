#pragma once
// The command "users" of ocularis-cli run in process, as a test types it.

#include <deque>
#include <string>
#include <vector>

// Runs "ocularis-cli users ARGS..." in the working directory. Each password
// prompt takes the next of passwords; input ends after the last.
int RunUsersCli(std::vector<std::string> args, std::deque<std::string> passwords, std::string* out = nullptr,
                std::string* err = nullptr);
