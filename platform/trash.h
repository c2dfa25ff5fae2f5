#pragma once

#include "file_error.h"

#include <optional>
#include <string>
#include <variant>

// The desktop's trash, laid out as freedesktop.org's Trash standard says, so that file
// managers list, restore and empty what is put there: the home trash for files on the file
// system of the user's data folder, and a trash at the top of any other file system
// ($topdir/.Trash/$uid, else $topdir/.Trash-$uid). A file is only ever renamed into a
// trash on its own file system; where there is none, it stays where it is.
namespace twinpics {

struct TrashedFile {
    std::string originalPath; // absolute
    std::string trashedPath;  // in the trash's files folder
    std::string infoPath;     // its .trashinfo
};

std::variant<TrashedFile, FileError> moveToTrash(const std::string& path);

// Puts a trashed file back at its original path, unless something else has that name now.
std::optional<FileError> restoreFromTrash(const TrashedFile& trashed);

} // namespace twinpics
