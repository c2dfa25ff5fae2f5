#pragma once

#include "owned_fd.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace twinpics {

// Opens the picture at pathBytes for reading, without ever blocking and only if it is a
// regular file (a FIFO or device named like a picture is never read). Returns the
// descriptor, or -1 with errno set: EINVAL when the path names something other than a
// regular file.
int openImageFile(const std::string& pathBytes);

// One state of a file: which file it is and when it last changed. Equal stamps mean a
// picture decoded before is the picture there now.
struct FileStamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0, changedNanoseconds = 0;

    static FileStamp of(const struct stat& status);
    bool operator==(const FileStamp&) const = default;
};

// A picture file opened for decoding, or why it could not be (errno's value).
struct OpenedImageFile {
    OwnedFd file;
    FileStamp stamp;
    int error = 0;
};
OpenedImageFile openImageFileStamped(const std::string& pathBytes);

} // namespace twinpics
