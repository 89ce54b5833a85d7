#pragma once
// File names between the program (bytes in std::string, as the file system
// holds them) and Qt (QString). A name need not be valid UTF-8, and Qt cannot
// carry such a name: it turns the stray bytes into U+FFFD. So a path is kept
// as bytes wherever it can be, and a path that comes back from a Qt widget
// (a chooser, an edit field) is matched to the bytes on disk.

#include <QString>
#include <string>
#include <string_view>

// A path as a widget shows it, in the file system's encoding.
QString PathToQt(std::string_view path);

// The bytes of a path a widget returns. A component that does not exist as
// encoded is matched to the one entry of its folder that shows the same
// (a name with bytes Qt cannot hold); `known`, a path the widget was
// given, is taken as it is when it shows the same.
std::string PathFromQt(const QString& path, std::string_view known = {});
