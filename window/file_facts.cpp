/*
 * Fills FileFacts from one stat of the path; when that fails, every field keeps its default.
 */
#include "file_facts.h"

#include "deep_path.h"

namespace twinpics {

FileFacts factsOf(const std::string& path) {
    struct stat status {};
    if (statDeep(path, status) != 0)
        return {};
    return {true, static_cast<std::uint64_t>(status.st_size), status.st_mtim.tv_sec};
}

} // namespace twinpics
