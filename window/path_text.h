#pragma once

#include <QString>

#include <string>

// Paths are bytes; the window shows them as text. These are the only places where one turns
// into the other.
namespace twinpics {

// Bytes as text for reading: UTF-8, with a replacement character for each byte that is not.
QString displayText(const std::string& bytes);

// A path the toolkit gave as text (the folder chooser), as the bytes the file system uses.
std::string pathBytes(const QString& path);

} // namespace twinpics
