#pragma once
// The program's name as its windows show it: the main window's caption and
// the title of every message box.

inline constexpr const char* kProgramTitle = "Lumetra Pro";
