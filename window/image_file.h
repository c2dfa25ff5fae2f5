#pragma once

#include "file_identity.h"
#include "owned_fd.h"

#include <string>

namespace twinpics {

// A picture file opened for decoding, with which state of which file it is (equal identities
// mean a picture decoded before is the picture there now), or why it could not be opened
// (errno's value; EINVAL when the path names something other than a regular file).
struct OpenedImageFile {
    OwnedFd file;
    FileIdentity identity;
    int error = 0;
};

// Opens the picture at pathBytes, at any depth, without ever blocking and only if it is a
// regular file: a FIFO or device named like a picture is never read.
OpenedImageFile openImageFile(const std::string& pathBytes);

} // namespace twinpics
