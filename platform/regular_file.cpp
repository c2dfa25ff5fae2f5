/*
 * Opens a path only once stat shows a regular file, and checks the open descriptor again, keeping
 * its identity and whether it is sparse. Reads use pread at explicit offsets, so no file position
 * carries between calls, and every read's byte count goes to the tally.
 */
#include "regular_file.h"

#include "deep_path.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace twinpics {

RegularFile::RegularFile(const std::string& path, ReadTally& tally) : tally_(tally) {
    struct stat status {};
    if (statDeep(path, status) != 0 || !S_ISREG(status.st_mode))
        return;
    descriptor_ = openDeep(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor_ < 0)
        return;
    // The entry may have been swapped for something else between the two calls.
    if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor_);
        descriptor_ = -1;
        return;
    }
    identity_ = identityOf(status);
    // st_blocks counts 512-byte units: a 1 MiB file with 256 blocks (128 KiB) on disk is sparse.
    sparse_ = status.st_blocks * 512 < status.st_size;
    ++tally_.files;
}

RegularFile::~RegularFile() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

ssize_t RegularFile::readAt(char* buffer, std::size_t size, std::int64_t offset) const {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::pread(descriptor_, buffer + filled, size - filled,
                                    static_cast<off_t>(offset + static_cast<std::int64_t>(filled)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        // Zero bytes means end of file, so a short count tells the caller the file ended.
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    tally_.addBytes(filled);
    return static_cast<ssize_t>(filled);
}

std::int64_t RegularFile::nextData(std::int64_t offset) const {
    const off_t data = ::lseek(descriptor_, static_cast<off_t>(offset), SEEK_DATA);
    if (data < 0)
        return errno == ENXIO ? size() : offset;
    return data;
}

} // namespace twinpics
