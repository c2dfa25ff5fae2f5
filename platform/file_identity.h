#pragma once

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <sys/stat.h>

namespace twinpics {

// What tells one state of a file from another without reading it: the file (device and
// inode) and its size and times. Writing to a file changes its change time, so equal
// identities mean the bytes read before are the bytes there now, as far as the system can
// tell.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool sameFileAs(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
    // Whether any later change to the file is sure to show in its identity: its last change
    // lies further back before `seconds` than the coarsest file system stamps times (FAT
    // counts in steps of two seconds). A file changed within the same tick as it was read
    // keeps its times, so what was read of it then cannot be trusted later.
    bool settledBefore(std::int64_t seconds) const {
        return std::max(modifiedSeconds, changedSeconds) + 2 < seconds;
    }
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

inline FileIdentity identityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_size),
            status.st_mtim.tv_sec,
            status.st_mtim.tv_nsec,
            status.st_ctim.tv_sec,
            status.st_ctim.tv_nsec};
}

// The time now, in the seconds file systems stamp files with.
inline std::int64_t fileClockSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now.tv_sec;
}

} // namespace twinpics
