#pragma once
// Registration of the user database as the ODBC user data source "DirEdozIDI".

#include <string>

// directory: the start-up directory with a trailing '/'. The settings file
// "Ocularis.ini" in that directory may hold the section "USERDB". Non-zero on
// success. The section of the data source in the user's odbc.ini is written
// anew, key by key, and read back: it holds exactly the planned keys with
// their values as given, or the registration fails. What cannot be stored
// exactly is refused before anything is written (users/data_source_attributes.h);
// a section that does not read back as written is removed.
// On failure the reason goes to *why, or to standard error without it.
int RegisterDataSource(const std::string& directory, std::string* why = nullptr);
