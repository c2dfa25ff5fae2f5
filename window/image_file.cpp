/*
 * Opens a picture file without blocking and checks that it is a regular file with fstat on the
 * opened descriptor itself, so the file checked is the file read.
 */
#include "image_file.h"

#include "deep_path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace twinpics {

OpenedImageFile openImageFile(const std::string& pathBytes) {
    OpenedImageFile opened;
    opened.file.reset(openDeep(pathBytes, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (!opened.file.isValid() || ::fstat(opened.file.get(), &status) != 0)
        opened.error = errno;
    else if (!S_ISREG(status.st_mode))
        opened.error = EINVAL;
    else
        opened.identity = identityOf(status);
    // After any failure no descriptor is handed back, so a valid file always comes with error 0
    // and an identity.
    if (opened.error != 0)
        opened.file.reset();
    return opened;
}

} // namespace twinpics
