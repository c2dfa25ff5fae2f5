#pragma once

#include <string>

namespace twinpics {

// Opens the desktop's file manager on the file's folder with the file selected, through the
// file manager interface of the freedesktop.org session bus; where no file manager answers
// there, opens the folder. Returns at once.
void showInFolder(const std::string& fullPath);

} // namespace twinpics
