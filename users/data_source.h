#pragma once
// Registration of the user database as the ODBC user data source "DirEdozIDI".

#include <string>

// directory: the start-up directory with a trailing '/'. The settings file
// "Ocularis.ini" in that directory may hold the section "USERDB". Non-zero on success.
int RegisterDataSource(const std::string& directory);
