#pragma once
// Registration of the user database as the ODBC user data source "DirEdozIDI".

#include <string>

// directory: the start-up directory with a trailing '/'. The settings file
// "Ocularis.ini" in that directory may hold the section "USERDB". Non-zero on
// success. The section of the data source in the user's odbc.ini is written
// only when it is missing or differs from the plan, under an flock on
// "odbc.ini.lock" beside the file, through a temporary file and a rename;
// every other byte of the file stays as it was, so programs starting together
// never see half a file, and another program's sections are never lost. The
// section is then read back through unixODBC: it holds exactly the planned
// keys with their values as given, or the registration fails. What cannot be
// stored exactly is refused before anything is written
// (users/data_source_attributes.h); a section that does not read back as
// written is removed.
// On failure the reason goes to *why, or to standard error without it.
int RegisterDataSource(const std::string& directory, std::string* why = nullptr);
