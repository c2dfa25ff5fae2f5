#pragma once

#include "file_error.h"

#include <optional>
#include <string>

namespace twinpics {

// Whether path names something, a final symbolic link followed.
bool exists(const std::string& path);

// Removes the file at once (no trash folder). Returns the error when it could not.
std::optional<FileError> removeFile(const std::string& path);

} // namespace twinpics
