#pragma once

#include <QString>

#include <string>

// Paths are bytes; the window shows them as text. These are the only places where one turns
// into the other.
namespace twinpics {

// Bytes as text for reading: UTF-8, with a replacement character for each byte that is not.
QString displayText(const std::string& bytes);

// A path the toolkit gave as text (the folder chooser), as the bytes the file system uses.
// A name that is not UTF-8 comes as text with replacement characters; each such part is
// found again among its folder's entries, when exactly one entry reads as it does.
std::string pathBytes(const QString& path);

} // namespace twinpics
