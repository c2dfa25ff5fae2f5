#pragma once

#include <cstdint>
#include <string>

namespace twinpics {

// What the window tells about a file beside its picture, read on the search's thread just
// before the pair is shown, so that the window's thread never waits on the disk.
struct FileFacts {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // seconds since the epoch
};

FileFacts factsOf(const std::string& path);

} // namespace twinpics
