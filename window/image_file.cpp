#include "image_file.h"

#include <cerrno>
#include <fcntl.h>

namespace twinpics {
namespace {

std::int64_t nanoseconds(const timespec& time) {
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

int openImageFile(const std::string& pathBytes) {
    const int fd = ::open(pathBytes.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

FileStamp FileStamp::of(const struct stat& status) {
    return {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino),
            std::int64_t(status.st_size), nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

OpenedImageFile openImageFileStamped(const std::string& pathBytes) {
    OpenedImageFile opened;
    opened.file.reset(openImageFile(pathBytes));
    struct stat status {};
    if (!opened.file.isValid() || ::fstat(opened.file.get(), &status) != 0) {
        opened.error = errno;
        opened.file.reset();
        return opened;
    }
    opened.stamp = FileStamp::of(status);
    return opened;
}

} // namespace twinpics
