/*
 * Wraps deep-path calls: a path exists when stat succeeds; a failed unlink returns errno with the
 * path.
 */
#include "file_services.h"

#include "deep_path.h"

#include <cerrno>

namespace twinpics {

bool exists(const std::string& path) {
    struct stat status {};
    return statDeep(path, status) == 0;
}

std::optional<FileError> removeFile(const std::string& path) {
    if (unlinkDeep(path) == 0)
        return std::nullopt;
    return FileError{errno, path};
}

} // namespace twinpics
