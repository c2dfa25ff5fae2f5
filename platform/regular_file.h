#pragma once

#include "file_identity.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace twinpics {

// How much the search has read: files opened for their contents and bytes read from them.
// Whoever wants to follow a long read is told every few MiB.
struct ReadTally {
    static constexpr std::uint64_t reportEvery = 8 << 20;

    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::function<void(const ReadTally&)> report;

    void addBytes(std::uint64_t count) {
        bytes += count;
        if (report && bytes - reported_ >= reportEvery) {
            reported_ = bytes;
            report(*this);
        }
    }

private:
    std::uint64_t reported_ = 0;
};

// A regular file opened for reading, links followed. Anything but a regular file is turned
// away before it is opened, since opening some devices has effects of its own, and nothing
// is opened in a way that can block: a FIFO swapped in at the last moment cannot make the
// open wait for a writer.
class RegularFile {
public:
    RegularFile(const std::string& path, ReadTally& tally);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    const FileIdentity& identity() const { return identity_; }
    std::int64_t size() const { return identity_.size; }

    // Fills buffer from offset as far as the file goes; the count, or -1 on a read error.
    ssize_t readAt(char* buffer, std::size_t size, std::int64_t offset) const;

    // Whether the file has holes: fewer blocks on the disk than its size needs.
    bool isSparse() const { return sparse_; }
    // Where data starts again at or after offset: offset itself unless it lies in a hole,
    // the size when only a hole follows. Holes read as zeros.
    std::int64_t nextData(std::int64_t offset) const;

private:
    int descriptor_ = -1;
    FileIdentity identity_;
    bool sparse_ = false;
    ReadTally& tally_;
};

} // namespace twinpics
